// Move evaluation: the score of every candidate, worked out by hand on small boards.
#include <gtest/gtest.h>

#include <vector>

#include "ai/computer.h"
#include "platform/headless_platform.h"
#include "tests/ai/ai_fixture.h"

namespace tatayoko {
namespace {

using testing::EmptyPicture;
using testing::Picture;
using testing::StateOf;

struct Scored {
  int x, y, score;
  bool operator==(const Scored&) const = default;
};

void PrintTo(const Scored& s, std::ostream* os) {
  *os << "(" << s.x << "," << s.y << ")=" << s.score;
}

struct Scoring {
  GameState state;
  Settings settings;
  HeadlessPlatform random;
  Computer computer{state, settings, random};

  Scoring(const Picture& picture, int turn, int rule) : state(StateOf(picture, turn)) {
    settings.PlaceRule = rule;
  }
  std::vector<Scored> Score() {
    computer.ClearCandidates();
    computer.ScoreMoves();
    std::vector<Scored> out;
    for (int n = 1; n <= computer.CandCount; ++n)
      out.push_back({computer.CandX[n], computer.CandY[n], computer.CandScore[n]});
    return out;
  }
};

struct WorkedExample {
  const char* name;
  Picture board;
  int turn, rule;
  std::vector<Scored> expected;
};

TEST(Evaluation, WorkedExamples) {
  const Picture empty3 = EmptyPicture(3, 3);
  // Columns 1 and 3 blocked in rows 1 to 3; row 4 open.
  const Picture corridor = {"#o#", "#o#", "#o#", "ooo"};
  const Picture twoRows = {"oooo", "####", "oooo"};
  const Picture column = EmptyPicture(1, 4);
  const WorkedExample examples[] = {
      {"3x3 vertical mover",
       empty3,
       1,
       kFixedRule,
       {{1, 1, 0}, {1, 2, 0}, {2, 1, 2}, {2, 2, 2}, {3, 1, 0}, {3, 2, 0}}},
      {"3x3 horizontal mover",
       empty3,
       2,
       kFixedRule,
       {{1, 1, 0}, {2, 1, 0}, {1, 2, 2}, {2, 2, 2}, {1, 3, 0}, {2, 3, 0}}},
      {"3x3 free rule",
       empty3,
       1,
       kFreeRule,
       {{1, 1, 8},
        {1, 2, 8},
        {2, 1, 6},
        {2, 2, 6},
        {3, 1, 8},
        {3, 2, 8},
        {1, 1, 8},
        {2, 1, 8},
        {1, 2, 6},
        {2, 2, 6},
        {1, 3, 8},
        {2, 3, 8}}},
      {"3x4 corridor, vertical mover", corridor, 1, kFixedRule, {{2, 1, 0}, {2, 2, -2}, {2, 3, 2}}},
      {"3x4 corridor, horizontal mover", corridor, 2, kFixedRule, {{1, 4, -2}, {2, 4, -2}}},
      {"4x3 two rows, horizontal mover",
       twoRows,
       2,
       kFixedRule,
       {{1, 1, 5}, {2, 1, 3}, {3, 1, 5}, {1, 3, 5}, {2, 3, 3}, {3, 3, 5}}},
      {"1x4 column, fixed rule", column, 1, kFixedRule, {{1, 1, 2}, {1, 2, 0}, {1, 3, 2}}},
      {"1x4 column, free rule", column, 1, kFreeRule, {{1, 1, 1}, {1, 2, 0}, {1, 3, 1}}},
      {"horizontal mover without placement", column, 2, kFixedRule, {}},
      {"free rule without placement", {"o#o", "#o#"}, 2, kFreeRule, {}},
  };
  for (const auto& e : examples) {
    SCOPED_TRACE(e.name);
    Scoring s(e.board, e.turn, e.rule);
    EXPECT_EQ(s.Score(), e.expected);
  }
}

// Columns 2, 4, 6 and 8 blocked: five closed corridors of nine cells, 8 safe placements each.
// A move leaves runs above and below it; a run of n cells counts n - 1, and a run of two
// closed at both ends counts once more as an isolated pocket. So a move at the end of a
// column (40 - 8 + 6) or one that cuts off a pocket of two (rows 3-4, rows 6-7) scores 38,
// and every other move 37.
TEST(Evaluation, ClosedCorridorsScoreBeyondTen) {
  const std::string row = "o#o#o#o#o";
  Scoring s(Picture(9, row), 1, kFixedRule);
  const std::vector<Scored> scored = s.Score();
  ASSERT_EQ(scored.size(), 40u);
  for (const auto& c : scored) {
    const bool best = c.y == 1 || c.y == 3 || c.y == 6 || c.y == 8;
    EXPECT_EQ(c.score, best ? 38 : 37) << "move at (" << c.x << "," << c.y << ")";
  }
}

// The trial placement is undone after each evaluation, and ScoreMoves lists exactly what
// ListMoves lists, in the same order.
TEST(Evaluation, WorkBoardRestoredAndSameListAsListing) {
  const Picture boards[] = {
      EmptyPicture(9, 9),
      {"oooo", "oRoo", "oRo#", "oooo"},
      {"o.ooo", "oo#oo", "rooBB", "oowoo", ".oo.o"},
      {"oo", "oo"},
  };
  for (const auto& board : boards) {
    for (int rule : {kFixedRule, kFreeRule}) {
      for (int turn : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << board[0] << " turn " << turn << " rule " << rule);
        Scoring s(board, turn, rule);
        s.computer.ClearCandidates();
        s.computer.ListMoves();
        const int listed = s.computer.CandCount;
        const auto slots = s.computer.CandSlot;
        s.Score();
        ASSERT_EQ(s.computer.CandCount, listed);
        for (int n = 1; n <= listed; ++n)
          EXPECT_EQ(s.computer.CandSlot[n], slots[n]) << "entry " << n;
        EXPECT_EQ(s.computer.WorkBoard, s.state.Board);
      }
    }
  }
}

}  // namespace
}  // namespace tatayoko
