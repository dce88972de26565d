// A game between two persons: slot clicks, placement, the end of a game, phases and chips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "game/rules.h"
#include "platform/headless_platform.h"
#include "tests/support/board_picture.h"
#include "tests/support/recording_view.h"

namespace tatayoko {
namespace {

using testing::LibraryOf;

// Plays games through the Game object, with a HeadlessPlatform supplying clock, beeps and random
// fractions and a RecordingView keeping what would be drawn. A test calls Load, changes settings,
// calls StartCommand, sends SlotClick and then compares state(), platform and view. Load resets
// the settings, so changes made before it are lost; it leaves the platform alone, so beeps and
// scripted fractions carry over between the rows of a table. A slot number stands for a direction
// and a first cell: VerticalSlot(x, y) covers (x,y) and (x,y+1), HorizontalSlot(x, y) covers (x,y)
// and (x+1,y).
class GameFlow : public ::testing::Test {
 protected:
  // Loads the boards on the default settings and makes both seats persons, as the settings
  // dialog would.
  void Load(const std::vector<std::vector<std::string>>& boards) {
    // Assigns to the existing object because the game was built on it and has to see later
    // changes, such as a test setting PlaceRule after Load.
    settings = Settings{};
    game.FormLoad(LibraryOf(boards));
    // Entry 0 is a filler, so that seats 1 and 2 index the array directly; DominoColor is laid out
    // the same way.
    settings.PlayerKind = {0, kPerson, kPerson};
  }
  const GameState& state() const { return game.State(); }

  HeadlessPlatform platform;
  testing::RecordingView view;
  Settings settings;
  // Must stay the last member: members are built in the order of their declaration, and the game
  // takes the three above it.
  Game game{settings, platform, view};
};

const std::vector<std::string> k3x3 = {"ooo", "ooo", "ooo"};

// kNothing is silence with no change, kBeep one beep with no change, kPlaced a silent placement
// that passes the turn, and kPlacedAndOver a placement with three beeps that leaves the turn with
// the winner.
enum class Outcome { kNothing, kBeep, kPlaced, kPlacedAndOver };

struct ClickCase {
  const char* name;
  std::vector<std::string> board;
  int rule;
  std::vector<int> before;  // accepted clicks that lead to the position
  int slot;
  Outcome outcome;
};

TEST_F(GameFlow, OutcomeOfAClick) {
  // A domino whose first cell is on the board but whose second is past the edge is ignored in
  // silence, and this is decided before the direction rule: in both such rows the mover may not
  // place in that direction, yet nothing beeps. If the first cell itself is off the board, the
  // click beeps even in the mover's own direction. Rows with an entry in `before` put the second
  // player on turn. In the 2 by 2 row, a vertical domino leaves one column and so no horizontal
  // pair, which ends the game.
  const ClickCase cases[] = {
      {"horizontal past the right edge",
       k3x3,
       kFixedRule,
       {},
       HorizontalSlot(3, 1),
       Outcome::kNothing},
      {"vertical past the bottom edge",
       k3x3,
       kFixedRule,
       {72},
       VerticalSlot(2, 3),
       Outcome::kNothing},
      {"horizontal below the last row",
       k3x3,
       kFixedRule,
       {72},
       HorizontalSlot(1, 4),
       Outcome::kBeep},
      {"vertical right of the last column",
       k3x3,
       kFixedRule,
       {},
       VerticalSlot(4, 1),
       Outcome::kBeep},
      {"first player, horizontal", k3x3, kFixedRule, {}, HorizontalSlot(1, 1), Outcome::kBeep},
      {"first player, vertical", k3x3, kFixedRule, {}, VerticalSlot(1, 1), Outcome::kPlaced},
      {"second player, vertical", k3x3, kFixedRule, {72}, VerticalSlot(3, 1), Outcome::kBeep},
      {"second player, horizontal", k3x3, kFixedRule, {72}, HorizontalSlot(2, 1), Outcome::kPlaced},
      {"covered cell", k3x3, kFixedRule, {72}, HorizontalSlot(1, 2), Outcome::kBeep},
      {"chip cell", {"oro", "ooo", "ooo"}, kFixedRule, {}, VerticalSlot(2, 1), Outcome::kBeep},
      {"blocked cell", {"o#o", "ooo", "ooo"}, kFixedRule, {}, VerticalSlot(2, 1), Outcome::kBeep},
      {"hole", {"o.o", "ooo", "ooo"}, kFixedRule, {}, VerticalSlot(2, 1), Outcome::kBeep},
      {"free rule, first player horizontal",
       k3x3,
       kFreeRule,
       {},
       HorizontalSlot(1, 1),
       Outcome::kPlaced},
      {"free rule, second player vertical",
       k3x3,
       kFreeRule,
       {0},
       VerticalSlot(3, 2),
       Outcome::kPlaced},
      {"winning move", {"oo", "oo"}, kFixedRule, {}, VerticalSlot(1, 1), Outcome::kPlacedAndOver},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load({c.board});
    settings.PlaceRule = c.rule;
    game.StartCommand();
    for (int slot : c.before)
      game.SlotClick(slot);
    // The leading clicks must all have been accepted; a beep here means that the row starts from
    // another position than intended.
    ASSERT_EQ(platform.beeps(), 0);
    // A copy, since the click changes the board in place and the comparison below needs the old
    // one.
    const Grid before = state().Board;
    const int turn = state().Turn;
    const int moveNo = state().MoveNo;
    game.SlotClick(c.slot);

    const bool placed = state().Board != before;
    EXPECT_EQ(placed, c.outcome == Outcome::kPlaced || c.outcome == Outcome::kPlacedAndOver);
    // The view has to agree with the board: a domino is drawn in the clicked slot exactly when one
    // was placed.
    EXPECT_EQ(view.dominoes[c.slot] != 0, placed);
    switch (c.outcome) {
      case Outcome::kNothing:
        EXPECT_EQ(platform.beeps(), 0);
        break;
      case Outcome::kBeep:
        EXPECT_EQ(platform.beeps(), 1);
        EXPECT_EQ(state().Turn, turn);
        break;
      case Outcome::kPlaced:
        EXPECT_EQ(platform.beeps(), 0);
        // 3 - turn swaps the seats: 3 - 1 is 2 and 3 - 2 is 1.
        EXPECT_EQ(state().Turn, 3 - turn);
        EXPECT_EQ(state().MoveNo, moveNo + 1);
        break;
      case Outcome::kPlacedAndOver:
        EXPECT_EQ(platform.beeps(), 3);
        // The end comes before the turn would pass, so the winner stays in Turn and the move
        // number is not raised.
        EXPECT_EQ(state().Turn, turn);
        EXPECT_EQ(state().MoveNo, moveNo);
        EXPECT_TRUE(view.winnerShown);
        break;
    }
    // A click always leaves the decoded place behind, whatever came of it.
    EXPECT_EQ(state().SlotIndex, c.slot);
    // Encodes the stored direction and position again, which must give back the clicked slot even
    // for a refused click.
    EXPECT_EQ(EncodeSlot({state().Orientation, state().PosX, state().PosY}), c.slot);
    // The platform serves every row, so without this the beeps of one row would trip the check for
    // 0 in the next.
    platform.ResetBeeps();
  }
}

TEST_F(GameFlow, PlacementWritesTheMoversColourOnBothCells) {
  Load({k3x3});
  // Both seats get the same colour, and the horizontal domino of seat 2 must come out brown as
  // well.
  settings.DominoColor = {0, 4, 4};
  game.StartCommand();
  game.SlotClick(VerticalSlot(2, 1));
  EXPECT_EQ(state().Board(2, 1), kBrownDomino);
  EXPECT_EQ(state().Board(2, 2), kBrownDomino);
  EXPECT_EQ(view.dominoes[VerticalSlot(2, 1)], kBrownDomino);
  game.SlotClick(HorizontalSlot(1, 3));
  EXPECT_EQ(state().Board(1, 3), kBrownDomino);
  EXPECT_EQ(state().Board(2, 3), kBrownDomino);

  // Loading again brings back the default colours, under which seat 1 places red and seat 2 blue.
  Load({k3x3});
  game.StartCommand();
  game.SlotClick(VerticalSlot(2, 1));
  game.SlotClick(HorizontalSlot(1, 3));
  EXPECT_EQ(state().Board(2, 2), kRedDomino);
  EXPECT_EQ(state().Board(1, 3), kBlueDomino);
}

TEST_F(GameFlow, MoveNumbersOnTheDominoes) {
  // A 9 by 2 board with a free rule takes many moves: move 10 shows ASCII digits.
  Load({{"ooooooooo", "ooooooooo"}});
  settings.ShowOrder = 1;
  // The free rule lets both seats place vertically, so nine upright dominoes can fill the nine
  // columns in turn.
  settings.PlaceRule = kFreeRule;
  game.StartCommand();
  std::vector<int> slots;
  for (int x = 1; x <= 9; ++x)
    slots.push_back(VerticalSlot(x, 1));
  for (int slot : slots)
    game.SlotClick(slot);
  // Moves 1 to 9 are shown with full-width digits, unlike the ASCII "10" further down.
  EXPECT_EQ(view.orderLabels[slots[0]], "１");
  EXPECT_EQ(view.orderLabels[slots[8]], "９");
  // The ninth move covered the last cells: the game ends on it and the counter stays at 9.
  EXPECT_EQ(state().MoveNo, 9);
  EXPECT_EQ(view.shownMoveNo, 9);
  // Seat 1 makes the odd moves, so the ninth and last one is its own.
  EXPECT_EQ(view.winner, "Human1の勝ち！");

  // A third row stays free under the nine upright dominoes, so the game goes on to a tenth move.
  Load({{"ooooooooo", "ooooooooo", "ooooooooo"}});
  settings.ShowOrder = 1;
  settings.PlaceRule = kFreeRule;
  game.StartCommand();
  for (int x = 1; x <= 9; ++x)
    game.SlotClick(VerticalSlot(x, 1));
  game.SlotClick(HorizontalSlot(1, 3));
  EXPECT_EQ(view.orderLabels[HorizontalSlot(1, 3)], "10");
  // A slot that was not played carries no label.
  EXPECT_TRUE(view.orderLabels[HorizontalSlot(3, 3)].empty());

  Load({k3x3});  // with the setting off no number is shown
  game.StartCommand();
  game.SlotClick(VerticalSlot(1, 1));
  EXPECT_TRUE(view.orderLabels[VerticalSlot(1, 1)].empty());
}

TEST_F(GameFlow, PhasesOfAGame) {
  // The second board is there for the change of board at the end of this test.
  Load({k3x3, {"oo", "oo"}});
  EXPECT_FALSE(view.slotsShown);
  EXPECT_TRUE(view.boardChoiceEnabled);
  EXPECT_TRUE(view.optionsEnabled);

  game.StartCommand();
  EXPECT_TRUE(view.slotsShown);
  EXPECT_TRUE(view.namesShown);
  EXPECT_EQ(view.names, std::make_pair(std::string("Human1"), std::string("Human2")));
  EXPECT_FALSE(view.boardChoiceEnabled);
  EXPECT_FALSE(view.optionsEnabled);
  EXPECT_FALSE(view.winnerShown);
  EXPECT_TRUE(game.Playing());

  // 3x3: V(1,1), H(2,1), V(3,2), H(1,3): no vertical pair is left, so the second player wins.
  for (int slot : {VerticalSlot(1, 1), HorizontalSlot(2, 1), VerticalSlot(3, 2)}) {
    game.SlotClick(slot);
  }
  // Winner is 0 for as long as the game runs.
  EXPECT_EQ(state().Winner, 0);
  // Covers (1,3) and (2,3), which leaves (2,2) as the only free cell.
  game.SlotClick(HorizontalSlot(1, 3));
  EXPECT_EQ(state().Winner, 2);
  EXPECT_EQ(platform.beeps(), 3);
  EXPECT_EQ(view.winner, "Human2の勝ち！");
  EXPECT_TRUE(view.slotsShown);
  EXPECT_TRUE(view.boardChoiceEnabled);
  EXPECT_TRUE(view.optionsEnabled);
  // The ended phase differs from a running game in that the board choice and options are open
  // again, while the slots stay shown.
  EXPECT_FALSE(game.Playing());

  // The start command replays the same board from move 1.
  game.StartCommand();
  // MoveNo is the number of the move about to be made, so a fresh game stands at 1 and not 0.
  EXPECT_EQ(state().MoveNo, 1);
  EXPECT_EQ(state().Turn, 1);
  // The board has to come back without the dominoes of the last game, so play must not write into
  // the loaded library.
  EXPECT_EQ(state().Board, LibraryOf({k3x3}).BoardCells[1]);
  EXPECT_FALSE(view.winnerShown);

  // A board change in the ended phase hides the slots, the names and the message.
  game.SlotClick(VerticalSlot(1, 1));
  // The same four moves as before bring the game to its ended phase again.
  game.SlotClick(HorizontalSlot(2, 1));
  game.SlotClick(VerticalSlot(3, 2));
  game.SlotClick(HorizontalSlot(1, 3));
  game.BoardNumberChanged(2);
  EXPECT_FALSE(view.slotsShown);
  EXPECT_FALSE(view.namesShown);
  EXPECT_FALSE(view.winnerShown);
  EXPECT_EQ(state().BoardWidth, 2);
  // (3,3) lay on the 3 by 3 board but is outside the 2 by 2 one, so its old content must be
  // cleared and not merely left undrawn.
  EXPECT_EQ(state().Board(3, 3), kNoCell);
  EXPECT_EQ(view.cells[CellPictureIndex(3, 3)], 0);  // nothing left of the larger board
  EXPECT_EQ(view.cells[CellPictureIndex(2, 2)], kEmpty);
}

TEST_F(GameFlow, EndedPhaseKeepsMoveInputForTheWinner) {
  // 4x2: the second player's last move leaves no vertical pair, so the second player wins.
  Load({{"oooo", "oooo"}});
  game.StartCommand();
  game.SlotClick(VerticalSlot(1, 1));
  game.SlotClick(HorizontalSlot(2, 1));
  game.SlotClick(VerticalSlot(4, 1));
  ASSERT_EQ(state().Winner, 0);
  // The only free cells are (2,2) and (3,2), and this domino takes both.
  game.SlotClick(HorizontalSlot(2, 2));
  ASSERT_EQ(state().Winner, 2);
  ASSERT_EQ(platform.beeps(), 3);
  // The winner is still the seat in Turn; every place is covered, so a click beeps.
  game.SlotClick(HorizontalSlot(1, 1));
  EXPECT_EQ(platform.beeps(), 4);

  // Fixed rule: the winner may place its own dominoes after the end, and the end repeats.
  Load({{"ooo", "ooo", "ooo"}});
  game.StartCommand();
  game.SlotClick(VerticalSlot(2, 1));
  game.SlotClick(HorizontalSlot(1, 3));
  ASSERT_EQ(state().Winner, 0);
  // Takes (1,1) and (1,2). Only column 3 is left, so seat 2 has no horizontal pair and seat 1 wins
  // with a vertical place still open.
  game.SlotClick(VerticalSlot(1, 1));
  ASSERT_EQ(state().Winner, 1);  // no horizontal pair is left, the column (3,1)-(3,2) is
  platform.ResetBeeps();
  const int moveNo = state().MoveNo;
  // Legal for the winner, so it is placed; the end is then found again with three new beeps, while
  // the move number and the turn stay put.
  game.SlotClick(VerticalSlot(3, 1));
  EXPECT_EQ(state().Board(3, 1), kRedDomino);
  EXPECT_EQ(platform.beeps(), 3);
  EXPECT_EQ(state().Winner, 1);
  EXPECT_EQ(state().MoveNo, moveNo);
  EXPECT_EQ(state().Turn, 1);
}

TEST_F(GameFlow, PlayerNamesFollowTheSeats) {
  struct NamesCase {
    int first, second;
    const char* name1;
    const char* name2;
  };
  // A name depends on both seats: a lone person is YOU and a lone computer COM, while two of a
  // kind are numbered. Kind 0 is a person here and 1 the computer.
  const NamesCase cases[] = {{0, 1, "YOU", "COM"},
                             {1, 0, "COM", "YOU"},
                             {0, 0, "Human1", "Human2"},
                             {1, 1, "COM1", "COM2"}};
  for (const auto& c : cases) {
    Load({k3x3});
    settings.PlayerKind = {0, c.first, c.second};
    game.StartCommand();
    EXPECT_EQ(state().PlayerNames[1], c.name1);
    EXPECT_EQ(state().PlayerNames[2], c.name2);
    EXPECT_EQ(view.names, std::make_pair(std::string(c.name1), std::string(c.name2)));
  }
}

TEST_F(GameFlow, FirstPlayerWithoutAPlacementLosesAtOnce) {
  struct NoMoveCase {
    const char* name;
    std::vector<std::string> board;
    int rule;
    const char* message;
  };
  // A single row has no vertical pair for the first player. In the other board the free cells
  // touch only at their corners, so neither direction fits even under the free rule.
  const NoMoveCase cases[] = {
      {"one row, fixed rule", {"oooo"}, kFixedRule, "Human2の勝ち！"},
      {"no pair, free rule", {"o#o", "#o#"}, kFreeRule, "Human2の勝ち！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load({c.board});
    settings.PlaceRule = c.rule;
    // Has to come before the start, because StartCommand itself ends these games and sounds the
    // three beeps.
    platform.ResetBeeps();
    game.StartCommand();
    EXPECT_EQ(state().Winner, 2);
    EXPECT_EQ(platform.beeps(), 3);
    EXPECT_EQ(view.winner, c.message);
    EXPECT_TRUE(view.boardChoiceEnabled);
    EXPECT_TRUE(view.optionsEnabled);
  }
}

// Fractions that leave a shuffle of n entries in its order: draw i picks entry i.
void ScriptIdentityShuffle(HeadlessPlatform& platform, int n) {
  // Aims at the middle of the i-th of n equal parts, so that rounding cannot push a draw into its
  // neighbour. For n = 4 the fractions are 0.125, 0.375, 0.625 and 0.875; for n = 0 nothing is
  // scripted.
  for (int i = 1; i <= n; ++i)
    platform.ScriptFraction((i - 1 + 0.5) / n);
}

TEST_F(GameFlow, ChipsOnScriptedCells) {
  struct ChipCase {
    const char* name;
    int chips;
    std::array<int, 3> colours;
    std::vector<double> draws;  // four shuffle draws over (1,1), (1,2), (2,1), (2,2), then the pick
    std::vector<std::pair<int, int>> cells;
    std::vector<int> codes;
  };
  // A fraction r picks entry 1 + floor(4r) of the four empty cells, so 0.1, 0.3, 0.6, 0.8 pick 1,
  // 2, 3, 4 and leave the order alone. Chip 1 goes to the first entry and chip 2 to the second.
  // With one chip the last draw chooses which: 0.2 gives the red chip on (1,1), 0.7 the blue one
  // on (1,2). With two chips that draw is still made but does not change the result.
  const ChipCase cases[] = {
      {"one chip, number 1", 1, {0, 2, 3}, {0.1, 0.3, 0.6, 0.8, 0.2}, {{1, 1}}, {kRedChip}},
      {"one chip, number 2", 1, {0, 2, 3}, {0.1, 0.3, 0.6, 0.8, 0.7}, {{1, 2}}, {kBlueChip}},
      {"two chips",
       2,
       {0, 2, 3},
       {0.1, 0.3, 0.6, 0.8, 0.2},
       {{1, 1}, {1, 2}},
       {kRedChip, kBlueChip}},
      {"two brown chips",
       2,
       {0, 4, 4},
       {0.1, 0.3, 0.6, 0.8, 0.9},
       {{1, 1}, {1, 2}},
       {kBrownChip, kBrownChip}},
      // Partners come from the whole list: 4, 1, 1, 1 leaves (1,1), (2,2), (1,2), (2,1).
      {"shuffle partners from the whole list",
       2,
       {0, 2, 3},
       {0.9, 0.0, 0.0, 0.0, 0.5},
       {{1, 1}, {2, 2}},
       {kRedChip, kBlueChip}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load({{"oo", "oo", "##"}});
    settings.ChipCount = c.chips;
    settings.DominoColor = c.colours;
    // The fractions must be queued before StartCommand, which is where the chips are laid out.
    for (double r : c.draws)
      platform.ScriptFraction(r);
    game.StartCommand();
    // No fraction may be left over: the start takes one draw for each empty cell and one for the
    // pick.
    EXPECT_EQ(platform.ScriptedLeft(), 0u);
    int chipsOnBoard = 0;
    // Stays on the two open rows, so the blocked cells of row 3 do not enter the count.
    for (int x = 1; x <= 2; ++x) {
      for (int y = 1; y <= 2; ++y)
        chipsOnBoard += state().Board(x, y) >= kRedChip;
    }
    EXPECT_EQ(chipsOnBoard, static_cast<int>(c.cells.size()));
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      const auto [x, y] = c.cells[i];
      EXPECT_EQ(state().Board(x, y), c.codes[i]) << x << "," << y;
      EXPECT_EQ(view.cells[CellPictureIndex(x, y)], c.codes[i]) << "drawn " << x << "," << y;
    }
  }
}

TEST_F(GameFlow, NoChipsDrawNothing) {
  Load({k3x3});
  game.StartCommand();
  // With no chips to place, not even the shuffle may draw, so a scripted fraction would stay
  // unused for later.
  EXPECT_EQ(platform.draws(), 0);
  EXPECT_EQ(state().Board, LibraryOf({k3x3}).BoardCells[1]);
}

TEST_F(GameFlow, ChipsNeverComeFromPastTheList) {
  struct FewCellsCase {
    const char* name;
    std::vector<std::string> board;
    int chips;
    double pick;
    int expectedChips;
    int codeAt11;  // what the one empty cell, (1,1), holds after the start
  };
  // With one empty cell the list has a single entry. Two chips then place only the first, and a
  // lone chip 2, whose usual place is the second entry, has to take the first one. With no empty
  // cell nothing is placed and (1,1) stays blocked.
  const FewCellsCase cases[] = {
      {"single empty cell, two chips", {"o#", "##"}, 2, 0.2, 1, kRedChip},
      {"single empty cell, lone chip 2", {"o#", "##"}, 1, 0.9, 1, kBlueChip},
      {"single empty cell, lone chip 1", {"o#", "##"}, 1, 0.2, 1, kRedChip},
      {"no empty cell", {"##", "##"}, 2, 0.2, 0, kBlockedCell},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load({c.board});
    settings.ChipCount = c.chips;
    // The shuffle draws once for each empty cell, and in these rows the expected number of chips
    // happens to equal the number of empty cells.
    ScriptIdentityShuffle(platform, c.expectedChips);
    platform.ScriptFraction(c.pick);
    game.StartCommand();
    int chips = 0;
    // Counts over the whole grid, border included, so that a chip written outside the board is
    // found too. The upper bound kBrownChip keeps higher codes out of the count.
    for (int x = 0; x <= 10; ++x) {
      for (int y = 0; y <= 10; ++y)
        chips += state().Board(x, y) >= kRedChip && state().Board(x, y) <= kBrownChip;
    }
    EXPECT_EQ(chips, c.expectedChips);
    EXPECT_EQ(state().Board(1, 1), c.codeAt11);
    EXPECT_EQ(view.cells[CellPictureIndex(1, 1)], c.codeAt11);
    // The board is two cells wide, so (3,1) is just outside and must be untouched.
    EXPECT_EQ(state().Board(3, 1), kNoCell);
  }
}

TEST_F(GameFlow, ChipsOnlyOnEmptyCellsOfTheBoard) {
  // Many random layouts: chips land on two different cells that were empty.
  const std::vector<std::string> board = {"o.oo", "#ooo", "oo.o"};
  const Grid original = LibraryOf({board}).BoardCells[1];
  // Nothing is scripted here, so the layouts come from the platform's own fractions.
  for (int run = 0; run < 200; ++run) {
    Load({board});
    settings.ChipCount = 2;
    game.StartCommand();
    int chips = 0;
    for (int x = 0; x <= 10; ++x) {
      for (int y = 0; y <= 10; ++y) {
        const int code = state().Board(x, y);
        // Compares with the loaded board, so the count is of changed cells: two chips on the same
        // cell would give 1, and a lost border cell would raise the count.
        if (code != original(x, y)) {
          ++chips;
          EXPECT_EQ(original(x, y), kEmpty);
          EXPECT_TRUE(code == kRedChip || code == kBlueChip);
        }
      }
    }
    ASSERT_EQ(chips, 2) << "run " << run;
  }
}

}  // namespace
}  // namespace tatayoko

namespace tatayoko {
namespace {

TEST_F(GameFlow, ChoiceOverridePlaysLegalPlacesOnly) {
  Load({k3x3});
  settings.PlayerKind = {0, kComputer, kComputer};
  std::vector<int> asked;
  int answer = VerticalSlot(2, 1);
  // Records which seat was asked and gives the same slot each time. It is legal for seat 1's first
  // move only, so every later answer falls back on the computer's own choice.
  game.SetChoiceOverride([&](int seat) {
    asked.push_back(seat);
    return answer;
  });
  game.StartCommand();
  // A computer seat moves only as the clock advances, so the test sets the pace.
  platform.Advance(1.5);
  EXPECT_EQ(state().Board(2, 1), kRedDomino);
  EXPECT_EQ(state().Board(2, 2), kRedDomino);
  // A place that seat 2 may not take (vertical, and covered) leaves the choice to the computer.
  platform.Advance(1.0);
  // Seat 1 chose the first move, seat 2 the second, and seat 1 is choosing its next one.
  ASSERT_EQ(asked, (std::vector<int>{1, 2, 1}));
  int blue = 0;
  for (int x = 1; x <= 3; ++x) {
    for (int y = 1; y <= 3; ++y)
      blue += state().Board(x, y) == kBlueDomino;
  }
  // Two blue cells are one domino: seat 2 did move, though its scripted answer was refused.
  EXPECT_EQ(blue, 2);

  // Holds whichever place the computer chose for seat 2: with column 2 covered in rows 1 and 2, a
  // horizontal domino fits only in row 3, so (1,1) and (1,2) are still free.
  EXPECT_TRUE(IsLegalFor(game.State(), VerticalSlot(1, 1), 1, settings.PlaceRule));
  // The same free place is refused to seat 2, because the fixed rule gives it horizontal places
  // only.
  EXPECT_FALSE(IsLegalFor(game.State(), VerticalSlot(1, 1), 2, settings.PlaceRule));
  EXPECT_FALSE(IsLegalFor(game.State(), VerticalSlot(2, 1), 1, settings.PlaceRule));  // covered
  EXPECT_FALSE(IsLegalFor(game.State(), HorizontalSlot(3, 1), 2,
                          settings.PlaceRule));  // past the right edge
  // -1 and kSlotCount lie just outside the valid slots 0 to kSlotCount - 1 and must be answered
  // with false.
  EXPECT_FALSE(IsLegalFor(game.State(), -1, 1, settings.PlaceRule));
  EXPECT_FALSE(IsLegalFor(game.State(), kSlotCount, 1, settings.PlaceRule));
}

}  // namespace
}  // namespace tatayoko
