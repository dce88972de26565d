// The winner rule under both placement rules.
#include <gtest/gtest.h>

#include "game/rules.h"
#include "game/settings.h"
#include "tests/support/board_picture.h"

namespace tatayoko {
namespace {

using testing::GridOf;

struct WinnerCase {
  const char* name;
  std::vector<std::string> rows;
  int turn;  // the seat that has just moved
  int rule;
  int vert;
  int horiz;
  int winner;
};

TEST(WinnerRule, TableOfPositions) {
  const WinnerCase cases[] = {
      // No horizontal pair left: the first player wins though vertical pairs remain.
      {"first wins, own moves remain", {"oR", "oR", "Bo"}, 1, kFixedRule, 1, 0, 1},
      // The first player's own shortage does not end the game after the first player's move.
      {"no vertical pair after first's move", {"oo", "RR"}, 1, kFixedRule, 0, 1, 0},
      // ... it does after the second player's move.
      {"second wins, own moves remain", {"oo", "RB", "oo"}, 2, kFixedRule, 0, 2, 2},
      {"second moved, vertical pair left", {"oB", "oB"}, 2, kFixedRule, 1, 0, 0},
      {"three in a row", {"ooo"}, 2, kFixedRule, 0, 2, 2},
      {"free rule, pairs left", {"oo", "RR"}, 1, kFreeRule, 0, 1, 0},
      {"free rule, nothing left", {"oR", "Ro"}, 2, kFreeRule, 0, 0, 2},
      {"free rule, first moved last", {"o#", "#o"}, 1, kFreeRule, 0, 0, 1},
      {"chips break pairs", {"ror", "oBo", "rob"}, 1, kFixedRule, 0, 0, 1},
      {"holes break pairs", {"o.o", "...", "o.o"}, 2, kFixedRule, 0, 0, 2},
      {"blocked and brown", {"o#o", "oWo"}, 1, kFixedRule, 2, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int width = static_cast<int>(c.rows.front().size());
    const int height = static_cast<int>(c.rows.size());
    const MoveCounts counts = CountMoves(GridOf(c.rows), width, height);
    EXPECT_EQ(counts.VertMoves, c.vert);
    EXPECT_EQ(counts.HorizMoves, c.horiz);
    EXPECT_EQ(WinnerAfterMove(counts, c.turn, c.rule), c.winner);
  }
}

TEST(WinnerRule, CountsLookOnlyInsideTheBoard) {
  // Empty codes beyond the board's rectangle must not be counted.
  Grid grid = GridOf({"oo", "oo"});
  grid(3, 1) = kEmpty;
  grid(1, 3) = kEmpty;
  const MoveCounts counts = CountMoves(grid, 2, 2);
  EXPECT_EQ(counts.VertMoves, 2);
  EXPECT_EQ(counts.HorizMoves, 2);
}

TEST(WinnerRule, CanMoveFollowsTheRule) {
  const MoveCounts onlyHoriz{0, 3};
  EXPECT_FALSE(CanMove(onlyHoriz, 1, kFixedRule));
  EXPECT_TRUE(CanMove(onlyHoriz, 2, kFixedRule));
  EXPECT_TRUE(CanMove(onlyHoriz, 1, kFreeRule));
  EXPECT_FALSE(CanMove(MoveCounts{0, 0}, 2, kFreeRule));
}

}  // namespace
}  // namespace tatayoko
