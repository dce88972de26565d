// The searches' signature: a fixed set of positions, each searched by one thread with tables
// of a fixed size, and the exact number of positions that each search visits. A change that
// makes the search visit more positions (a weaker bound, a worse order of moves, keys that
// share less) fails here although every verdict stays right, as does any change at all to the
// way the search goes. A commit that changes a count on purpose updates the numbers below and
// says in its message why they changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "solver/search_core.h"

namespace tatayoko {
namespace {

using solver::Bits;
using solver::Outcome;

// Rows from top to bottom; '.' is an empty cell, anything else an occupied one.
Bits Cells(const std::vector<std::string>& rows) {
  Bits cells = 0;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      if (rows[y][x] == '.')
        cells |= solver::OneBit(solver::BitIndex(static_cast<int>(x), static_cast<int>(y)));
    }
  }
  return cells;
}

struct Signature {
  const char* name;
  int rule;  // 0 fixed (the mover places vertically), 1 free
  std::vector<std::string> rows;
  Outcome outcome;
  std::int64_t nodes;
};

void PrintTo(const Signature& s, std::ostream* out) {
  *out << s.name;
}

// Sizes past every board here, so that no helper thread runs and the tables' size follows
// from the position alone, not from the memory that the machine has free.
solver::SearchOptions OneThreadFixedTables() {
  solver::SearchOptions options;
  options.helperCells = 100;
  options.freeHelperCells = 100;
  options.tableBytes = std::size_t{256} << 20;
  return options;
}

class NodeCount : public ::testing::TestWithParam<Signature> {};

TEST_P(NodeCount, SearchVisitsExactlyAsManyPositions) {
  const Signature& s = GetParam();
  solver::SearchBudget budget(0);
  const Bits empty = Cells(s.rows);
  const solver::CoreAnswer answer =
      s.rule == 0 ? solver::SolveFixedRule(empty, true, budget, OneThreadFixedTables())
                  : solver::SolveFreeRule(empty, budget, OneThreadFixedTables());
  EXPECT_EQ(answer.outcome, s.outcome);
  EXPECT_EQ(budget.Nodes(), s.nodes);
}

constexpr Outcome kWins = Outcome::kMoverWins;
constexpr Outcome kLoses = Outcome::kMoverLoses;

INSTANTIATE_TEST_SUITE_P(
    Positions, NodeCount,
    ::testing::Values(
        Signature{"Fixed6x6",
                  0,
                  {"......", "......", "......", "......", "......", "......"},
                  kWins,
                  174},
        Signature{"Fixed7x6",
                  0,
                  {".......", ".......", ".......", ".......", ".......", "......."},
                  kWins,
                  4},
        Signature{"Fixed7x7",
                  0,
                  {".......", ".......", ".......", ".......", ".......", ".......", "......."},
                  kWins,
                  6721},
        Signature{"Fixed8x8Holes",
                  0,
                  {"#......#", "........", "...##...", "........", "........", "...##...",
                   "........", "#......#"},
                  kWins,
                  69344},
        // Mid-game: dominoes of both players and blocked cells on an 8 by 8 board.
        Signature{"FixedMidGame8x8",
                  0,
                  {"..--....", "......|.", ".#....|.", "...|....", "...|..--", "........",
                   ".--...#.", "........"},
                  kLoses,
                  35576},
        Signature{"FixedMidGame9x9",
                  0,
                  {"|..--....", "|....#...", "..--...|.", ".......|.", "...#.....", "--....--.",
                   "......|..", ".#....|..", "...--...."},
                  kWins,
                  173228},
        Signature{"Free5x5", 1, {".....", ".....", ".....", ".....", "....."}, kLoses, 4186},
        Signature{"Free5x6Corner",
                  1,
                  {"#....", ".....", ".....", ".....", ".....", "....."},
                  kLoses,
                  97888},
        Signature{"Free6x6Holes",
                  1,
                  {"#.....", "......", "..#...", "......", "....#.", "......"},
                  kWins,
                  21858},
        Signature{"FreeMidGame7x7",
                  1,
                  {"...--..", ".|.....", ".|..#..", ".......", "..--..|", "#.....|", "..#...."},
                  kWins,
                  23072}));

}  // namespace
}  // namespace tatayoko
