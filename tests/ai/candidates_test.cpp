// The candidate list: which placements the computer sees, in which order, with which slots.
#include <gtest/gtest.h>

#include <vector>

#include "ai/computer.h"
#include "game/rules.h"
#include "platform/headless_platform.h"
#include "tests/ai/ai_fixture.h"

namespace tatayoko {
namespace {

using testing::EmptyPicture;
using testing::Picture;
using testing::StateOf;

// The defaulted equality compares all three fields, so a whole list can be checked against a
// literal vector with one EXPECT_EQ.
struct Entry {
  int x, y, slot;
  bool operator==(const Entry&) const = default;
};

// Candidate entries are numbered from 1 to CandCount. The loop skips index 0 and reads nothing
// past the count, where the arrays hold no current entry.
std::vector<Entry> Entries(const Computer& c) {
  std::vector<Entry> out;
  for (int n = 1; n <= c.CandCount; ++n)
    out.push_back({c.CandX[n], c.CandY[n], c.CandSlot[n]});
  return out;
}

std::vector<int> Slots(const Computer& c) {
  std::vector<int> out;
  for (int n = 1; n <= c.CandCount; ++n)
    out.push_back(c.CandSlot[n]);
  return out;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> out;
  for (int s = first; s <= last; ++s)
    out.push_back(s);
  return out;
}

// The member order matters: computer is built from state, settings and random, so those three must
// be declared, and thus constructed, before it.
struct Listing {
  GameState state;
  Settings settings;
  HeadlessPlatform random;
  Computer computer{state, settings, random};

  // PlaceRule is set after computer has been constructed. That works because the rule is read from
  // settings when the moves are listed, not when the computer is built.
  Listing(const Picture& picture, int turn, int rule) : state(StateOf(picture, turn)) {
    settings.PlaceRule = rule;
  }
  // Clears the list before filling it. The returned reference points into this Listing, so a call
  // on a temporary is good only until the end of the full expression, as in Slots(Listing(row, 2,
  // kFixedRule).List()).
  Computer& List() {
    computer.ClearCandidates();
    computer.ListMoves();
    return computer;
  }
};

TEST(CandidateList, EmptyNineByNineInSlotOrder) {
  // A 9 by 9 board has 8 * 9 = 72 placements of each orientation: horizontal slots are 0 to 71,
  // vertical ones 72 to 143. Under the free rule the vertical ones are listed first, so the
  // expected list starts at 72 and drops back to 0 halfway.
  std::vector<int> both = Range(72, 143);
  const std::vector<int> horizontal = Range(0, 71);
  both.insert(both.end(), horizontal.begin(), horizontal.end());
  struct Case {
    int turn, rule;
    std::vector<int> slots;
  };
  const Case cases[] = {
      {1, kFixedRule, Range(72, 143)},
      {2, kFixedRule, horizontal},
      {1, kFreeRule, both},
      {2, kFreeRule, both},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "turn " << c.turn << " rule " << c.rule);
    Listing l(EmptyPicture(9, 9), c.turn, c.rule);
    Computer& computer = l.List();
    EXPECT_EQ(Slots(computer), c.slots);
    for (int n = 1; n <= computer.CandCount; ++n) {
      // The coordinates are stored beside the slot, so they must agree with what the slot decodes
      // to.
      const Placement p = DecodeSlot(computer.CandSlot[n]);
      EXPECT_EQ(computer.CandX[n], p.x) << "entry " << n;
      EXPECT_EQ(computer.CandY[n], p.y) << "entry " << n;
    }
  }
}

TEST(CandidateList, TwoByTwoEntries) {
  // Slot numbers keep the 9 by 9 layout on smaller boards. Each column has eight vertical slots,
  // so the top of column 2 is 72 + 8 = 80; each row has eight horizontal slots, so row 2 starts at
  // 8.
  Listing first(EmptyPicture(2, 2), 1, kFixedRule);
  EXPECT_EQ(Entries(first.List()), (std::vector<Entry>{{1, 1, 72}, {2, 1, 80}}));
  Listing second(EmptyPicture(2, 2), 2, kFixedRule);
  EXPECT_EQ(Entries(second.List()), (std::vector<Entry>{{1, 1, 0}, {1, 2, 8}}));
}

TEST(CandidateList, OneRowAndOneColumnBoards) {
  // Five cells in a line give four placements, all along the line. The fixed rule leaves nothing
  // for the seat whose orientation runs across it, while the free rule gives either seat the same
  // four.
  const Picture row = EmptyPicture(5, 1);
  const Picture column = EmptyPicture(1, 5);
  EXPECT_EQ(Listing(row, 1, kFixedRule).List().CandCount, 0);
  EXPECT_EQ(Slots(Listing(row, 2, kFixedRule).List()), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Slots(Listing(row, 1, kFreeRule).List()), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Listing(column, 2, kFixedRule).List().CandCount, 0);
  EXPECT_EQ(Slots(Listing(column, 1, kFixedRule).List()), (std::vector<int>{72, 73, 74, 75}));
  EXPECT_EQ(Slots(Listing(column, 2, kFreeRule).List()), (std::vector<int>{72, 73, 74, 75}));
}

// On boards with every kind of cell, the list holds exactly the open placements of the
// mover: each entry covers two empty cells, the entries stand in ascending slot order within
// each orientation, the vertical ones first, and there are as many as the winner rule counts.
TEST(CandidateList, ExactlyTheOpenPlacementsOnMixedBoards) {
  const Picture boards[] = {
      {"oooo", "oRoo", "oRo#", "oooo"},
      {"o.ooo", "oo#oo", "rooBB", "oowoo", ".oo.o"},
      {"ooo", "o.o", "ooo"},
      {"Wobo", "oooo", "#oRo"},
      {"o#o#o#o#o", "ooooooooo", "o.o.o.o.o", "ooooooooo", "RRoooowwo", "ooooooooo", "o#ooo#ooo",
       "ooooooooo", "oo.oo.ooo"},
  };
  for (const auto& board : boards) {
    for (int rule : {kFixedRule, kFreeRule}) {
      for (int turn : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "board " << board[0] << "/" << board.size() << " turn "
                                          << turn << " rule " << rule);
        Listing l(board, turn, rule);
        Computer& computer = l.List();
        const GameState& s = l.state;
        // Starts below slot 0, so that the first entry passes the ascending check even when its
        // slot is 0.
        int last = -1;
        bool inHorizontal = false;
        for (int n = 1; n <= computer.CandCount; ++n) {
          const Placement p = DecodeSlot(computer.CandSlot[n]);
          EXPECT_TRUE(IsOpen(s.Board, p)) << "entry " << n << " slot " << computer.CandSlot[n];
          EXPECT_LE(SecondX(p), s.BoardWidth);
          EXPECT_LE(SecondY(p), s.BoardHeight);
          EXPECT_EQ(computer.CandX[n], p.x);
          EXPECT_EQ(computer.CandY[n], p.y);
          if (rule == kFixedRule) {
            EXPECT_EQ(p.orientation, turn == 1 ? kVertical : kHorizontal);
          }
          // Horizontal slots are numbered below the vertical ones, so the ascending check has to
          // start afresh at the first horizontal entry.
          if (p.orientation == kHorizontal && !inHorizontal) {
            inHorizontal = true;
            last = -1;
          }
          EXPECT_FALSE(inHorizontal && p.orientation == kVertical) << "vertical after horizontal";
          EXPECT_GT(computer.CandSlot[n], last) << "entry " << n;
          last = computer.CandSlot[n];
        }
        // The count comes from the rules, not from the list. Strictly ascending slots rule out
        // duplicates and each entry was found open, so an equal count means that no placement is
        // missing.
        const MoveCounts counts = CountMoves(s.Board, s.BoardWidth, s.BoardHeight);
        const int expected = rule == kFreeRule ? counts.VertMoves + counts.HorizMoves
                             : turn == 1       ? counts.VertMoves
                                               : counts.HorizMoves;
        EXPECT_EQ(computer.CandCount, expected);
      }
    }
  }
}

TEST(CandidateList, ListingLeavesScoresAlone) {
  Listing l(EmptyPicture(3, 3), 1, kFixedRule);
  l.computer.CandScore.fill(77);
  l.List();
  // Runs over the full capacity, index 0 included, so that a write to an entry beyond CandCount is
  // caught as well.
  for (int n = 0; n <= kCandidateRoom; ++n)
    ASSERT_EQ(l.computer.CandScore[n], 77) << "entry " << n;
}

// The work board is shared across turns and games; a smaller board must not see what a
// larger one left beyond its edges, or the edge would not close placements.
TEST(CandidateList, WorkBoardOutsideASmallerBoardIsCleared) {
  GameState state = StateOf(EmptyPicture(9, 9), 1);
  Settings settings;
  settings.CompLevel = 3;
  HeadlessPlatform random(5);
  Computer computer(state, settings, random);
  computer.ScoreMoves();
  // Confirms that the large board left an empty cell where the 5 by 5 board has none; without it
  // the checks below could pass with nothing to clear.
  ASSERT_EQ(computer.WorkBoard(7, 7), kEmpty);

  // Column 5 is a corridor closed by the blocked column 4 and by the board's edge.
  state = StateOf({"ooo#o", "ooo#o", "ooo#o", "ooo#o", "ooo#o"}, 1);
  ASSERT_GE(computer.ChooseMove(1, settings.CompLevel), 72);
  // Indexes 0 and 10 are the border around the largest board, so the scan covers the frame as well
  // as the cells.
  for (int x = 0; x <= 10; ++x) {
    for (int y = 0; y <= 10; ++y) {
      const bool inside = x >= 1 && x <= 5 && y >= 1 && y <= 5;
      EXPECT_EQ(computer.WorkBoard(x, y), inside ? state.Board(x, y) : kNoCell) << x << "," << y;
    }
  }
  // With empty cells left beyond the edge, column 5's four placements would not count.
  computer.ScoreMoves();
  // Makes sure that the score read next belongs to the vertical placement at (1, 1).
  ASSERT_EQ(computer.CandSlot[1], 72);
  EXPECT_EQ(computer.CandScore[1], 4);
}

}  // namespace
}  // namespace tatayoko
