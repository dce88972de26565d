#include "solver/solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/settings.h"
#include "solver/free_regions.h"
#include "solver/search_core.h"
#include "tests/solver/reference_search.h"
#include "tests/support/board_picture.h"
#include "tests/support/random_board.h"

namespace tatayoko {
namespace {

using solver::Solve;
using solver::SolveRequest;
using solver::SolveResult;
using testing::LegalSlots;
using testing::RandomBoard;
using testing::ReferenceSearch;
using testing::SmallBoard;
using testing::WithDomino;

// Boards with holes and every kind of occupied cell. With `walled`, a wall of blocked cells
// down the middle of a board at least five wide parts its cells into a left and a right group.
SmallBoard MakeBoard(std::mt19937& rng, int maxSide, int maxEmpty, bool walled = false) {
  SmallBoard b =
      RandomBoard(rng, maxSide, maxEmpty, 45, {kNoCell, kRedDomino, kBlueChip, kBlockedCell});
  if (walled && b.width >= 5) {
    for (int y = 1; y <= b.height; ++y)
      b.cells((b.width + 1) / 2, y) = kBlockedCell;
  }
  return b;
}

Grid EmptyBoard(int width, int height) {
  return testing::GridOf(testing::EmptyPicture(width, height));
}

SolveResult SolveBoard(const Grid& board, int width, int height, int rule, int turn,
                       double limit = 0) {
  SolveRequest request;
  request.board = board;
  request.width = width;
  request.height = height;
  request.placeRule = rule;
  request.turn = turn;
  request.timeLimitSeconds = limit;
  return Solve(request);
}

enum class Way {
  kPublic,            // through the public call
  kAllWays,           // every size threshold lowered
  kLargeRegions,      // only the size of a large free-rule region lowered
  kClaimedElsewhere,  // fixed rule: half the placements near the top left to a silent thread
  kHelpersOnly,       // free rule: every threshold lowered, the verdict left to helper threads
};

// The solver's answer through the public call, or straight from the searches with size
// thresholds lowered, so that small boards also take the ways of working meant for large
// ones (the helper threads, and the search over large regions of the free rule).
// `threads`: as in SearchOptions, 0 for every core.
SolveResult SolveAnyWay(const Grid& board, int width, int height, int rule, int turn, Way way,
                        int threads) {
  if (way == Way::kPublic)
    return SolveBoard(board, width, height, rule, turn);
  solver::SearchOptions options;
  options.threads = threads;
  if (way == Way::kAllWays || way == Way::kHelpersOnly) {
    options.helperCells = 10;  // lower still, starting threads would take most of the test
    options.freeHelperCells = 10;
  }
  options.helpersOnly = way == Way::kHelpersOnly;
  options.smallRegionCells = 0;
  // With every way asked for, proof numbers choose the replies in every large region; with
  // large regions alone, only from twelve cells, so that smaller ones go depth first.
  options.proofCells = way == Way::kAllWays || way == Way::kHelpersOnly ? 0 : 12;
  options.claimedElsewhere = way == Way::kClaimedElsewhere;
  solver::SearchBudget budget(0);
  const solver::Bits empty = solver::EmptyCells(board, width, height);
  const solver::CoreAnswer answer = rule == kFixedRule
                                        ? solver::SolveFixedRule(empty, turn == 1, budget, options)
                                        : solver::SolveFreeRule(empty, budget, options);
  SolveResult r;
  r.nodes = budget.Nodes();
  if (answer.outcome == solver::Outcome::kMoverLoses)
    r.winner = 3 - turn;
  if (answer.outcome == solver::Outcome::kMoverWins) {
    r.winner = turn;
    r.slotIndex =
        EncodeSlot({answer.moveVertical ? kVertical : kHorizontal,
                    solver::CellX(answer.moveCell) + 1, solver::CellY(answer.moveCell) + 1});
  }
  return r;
}

struct CrossCase {
  int rule;
  Way way;
  int boards;
  int maxSide;
  int maxEmpty;
  const char* name;
  bool walled = false;
  int threads = 0;  // 0: every core
};

void PrintTo(const CrossCase& c, std::ostream* out) {
  *out << c.name;
}

class CrossCheck : public ::testing::TestWithParam<CrossCase> {};

TEST_P(CrossCheck, AgreesWithPlainSearchOnEveryReachablePosition) {
  const auto [rule, way, boards, maxSide, maxEmpty, name, walled, threads] = GetParam();
  std::mt19937 rng((rule == kFixedRule ? 1234 : 4321) + 7 * static_cast<int>(way) + maxSide +
                   threads);
  int positions = 0;
  int wins = 0;
  for (int n = 0; n < boards; ++n) {
    const SmallBoard b = MakeBoard(rng, maxSide, maxEmpty, walled);
    ReferenceSearch reference(b.width, b.height, rule);
    for (int turn = 1; turn <= 2; ++turn) {
      for (const auto& [board, mover] : reference.Reachable(b.cells, turn)) {
        const bool expected = reference.MoverWins(board, mover);
        const SolveResult r = SolveAnyWay(board, b.width, b.height, rule, mover, way, threads);
        ++positions;
        ASSERT_EQ(r.winner, expected ? mover : 3 - mover)
            << "board " << n << " (" << b.width << " by " << b.height << "), seat " << mover;
        if (!expected) {
          EXPECT_EQ(r.slotIndex, -1);
          continue;
        }
        ++wins;
        const auto legal = LegalSlots(board, b.width, b.height, rule, mover);
        ASSERT_NE(std::find(legal.begin(), legal.end(), r.slotIndex), legal.end())
            << "slot " << r.slotIndex << " is not a legal placement for seat " << mover;
        EXPECT_FALSE(reference.MoverWins(WithDomino(board, r.slotIndex), 3 - mover))
            << "slot " << r.slotIndex << " does not keep the win on board " << n;
      }
    }
  }
  // The boards must exercise both verdicts, or the check proves little.
  EXPECT_GT(wins, positions / 10);
  EXPECT_LT(wins, positions - positions / 10);
}

// Fewer boards with the thresholds lowered: every solve there starts threads, as many as the
// case names (1 to 4), or one for each core; with the first search waiting, the helpers'
// verdicts and the records they leave for the winning placement are checked too, which the
// first search otherwise settles first on boards this small. Boards up to 9
// wide with long runs of empty cells reach the counts that rest on whole rows and columns;
// walled boards give the free rule two large regions side by side.
INSTANTIATE_TEST_SUITE_P(
    BothRules, CrossCheck,
    ::testing::Values(
        CrossCase{kFixedRule, Way::kPublic, 120, 5, 14, "Fixed"},
        CrossCase{kFreeRule, Way::kPublic, 120, 5, 14, "Free"},
        CrossCase{kFixedRule, Way::kAllWays, 60, 5, 14, "FixedAllWays"},
        CrossCase{kFreeRule, Way::kAllWays, 60, 5, 14, "FreeAllWays"},
        CrossCase{kFixedRule, Way::kPublic, 150, 9, 17, "FixedLongRuns"},
        CrossCase{kFixedRule, Way::kClaimedElsewhere, 120, 5, 14, "FixedClaimedElsewhere"},
        CrossCase{kFreeRule, Way::kLargeRegions, 200, 9, 20, "FreeTwoRegions", true},
        CrossCase{kFixedRule, Way::kAllWays, 40, 6, 16, "FixedOneThread", false, 1},
        CrossCase{kFixedRule, Way::kAllWays, 40, 6, 16, "FixedTwoThreads", false, 2},
        CrossCase{kFixedRule, Way::kAllWays, 40, 6, 16, "FixedThreeThreads", false, 3},
        CrossCase{kFixedRule, Way::kAllWays, 40, 6, 16, "FixedFourThreads", false, 4},
        CrossCase{kFreeRule, Way::kAllWays, 40, 5, 14, "FreeOneThread", false, 1},
        CrossCase{kFreeRule, Way::kAllWays, 40, 5, 14, "FreeTwoThreads", false, 2},
        CrossCase{kFreeRule, Way::kAllWays, 40, 5, 14, "FreeThreeThreads", false, 3},
        CrossCase{kFreeRule, Way::kAllWays, 40, 5, 14, "FreeFourThreads", false, 4},
        CrossCase{kFreeRule, Way::kHelpersOnly, 40, 5, 14, "FreeHelpersOnly", false, 2},
        CrossCase{kFreeRule, Way::kHelpersOnly, 30, 9, 18, "FreeTwoRegionsHelpersOnly", true, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls `check(board, b, reference, n)` for every position, with the vertical player to move,
// of `boards` random boards under the fixed rule; `b` is board n as made, `reference` its
// plain search.
template <typename Check>
void ForEachVerticalPosition(unsigned seed, int boards, int maxSide, int maxEmpty, Check check) {
  std::mt19937 rng(seed);
  for (int n = 0; n < boards; ++n) {
    const SmallBoard b = MakeBoard(rng, maxSide, maxEmpty);
    ReferenceSearch reference(b.width, b.height, kFixedRule);
    for (const auto& [board, mover] : reference.Reachable(b.cells, 1)) {
      if (mover == 1)
        check(board, b, reference, n);
    }
  }
}

// The rows that hold a cell, read off the whole set at once, are those found row by row: empty,
// full and one-cell rows, and rows at random, so that every carry a row could make is tried.
TEST(Bitboard, OccupiedRowsAreThoseFoundRowByRow) {
  std::mt19937 rng(11);
  for (int n = 0; n < 5000; ++n) {
    solver::Bits cells = 0;
    unsigned expected = 0;
    for (int y = 0; y < kMaxSide; ++y) {
      const unsigned kinds[] = {0u, 0x1FFu, 1u << (rng() % kMaxSide),
                                static_cast<unsigned>(rng() & 0x1FF)};
      const unsigned row = kinds[rng() % 4];
      for (int x = 0; x < kMaxSide; ++x) {
        if ((row >> x & 1) != 0)
          cells |= solver::OneBit(solver::BitIndex(x, y));
      }
      if (row != 0)
        expected |= 1u << y;
    }
    ASSERT_EQ(solver::OccupiedRows(cells), expected) << "case " << n;
  }
}

TEST(Bitboard, HasBitReadsEveryBitOfBothHalves) {
  std::mt19937_64 rng(12);
  for (int n = 0; n < 200; ++n) {
    const solver::Bits word = static_cast<solver::Bits>(rng()) << 64 | rng();
    for (int i = 0; i < 128; ++i)
      ASSERT_EQ(solver::HasBit(word, i), ((word >> i) & 1) != 0) << "bit " << i;
  }
}

// The image of a set of cells under turn or mirror `s` (bit 0 left-right, bit 1 up-down,
// bit 2 then over the diagonal) within its bounding box, moved into the top left corner: the
// plain way, cell by cell.
solver::Bits ImageInCorner(solver::Bits cells, int s) {
  const solver::Bounds box = solver::BoundsOf(cells);
  solver::Bits image = 0;
  for (int y = box.top; y <= box.bottom; ++y) {
    for (int x = box.left; x <= box.right; ++x) {
      if (!solver::HasBit(cells, solver::BitIndex(x, y)))
        continue;
      int ix = (s & 1) != 0 ? box.right - x : x - box.left;
      int iy = (s & 2) != 0 ? box.bottom - y : y - box.top;
      if ((s & 4) != 0)
        std::swap(ix, iy);
      image |= solver::OneBit(solver::BitIndex(ix, iy));
    }
  }
  return image;
}

// The one form of a region is the least of its eight images wherever it lies; a half turn
// is found exactly where it maps the cells onto themselves and no cell lies in the centre;
// and the symmetries found for the one form are exactly the images that map it onto itself.
// Half the sets are made symmetric on purpose, under every kind of symmetry, in boxes of
// every size.
TEST(FreeRegions, OneFormOfEightImagesAndTheSymmetriesThatKeepIt) {
  std::mt19937 rng(13);
  for (int n = 0; n < 20000; ++n) {
    const int w = 1 + static_cast<int>(rng() % kMaxSide);
    const int h = rng() % 4 == 0 ? w : 1 + static_cast<int>(rng() % kMaxSide);
    const int left = static_cast<int>(rng() % static_cast<unsigned>(kMaxSide - w + 1));
    const int top = static_cast<int>(rng() % static_cast<unsigned>(kMaxSide - h + 1));
    const unsigned density = 1 + rng() % 4;
    solver::Bits cells = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (rng() % 5 < density)
          cells |= solver::OneBit(solver::BitIndex(left + x, top + y));
      }
    }
    if (cells == 0)
      continue;
    if (rng() % 2 == 0) {
      // Made symmetric: joined with an image of itself that keeps its bounding box.
      const solver::Bounds box = solver::BoundsOf(cells);
      const bool square = box.right - box.left == box.bottom - box.top;
      const int s = 1 + static_cast<int>(rng() % (square ? 7 : 3));
      const solver::Bits joined = ImageInCorner(cells, s) | ImageInCorner(cells, 0);
      cells = joined << solver::BitIndex(box.left, box.top);
    }
    solver::Bits least = ~solver::Bits{0};
    for (int s = 0; s < 8; ++s)
      least = std::min(least, ImageInCorner(cells, s));
    ASSERT_EQ(solver::free_rule::CanonicalRegion(cells), least) << "case " << n;
    // A cell in the very centre maps onto itself, and that leaves the half turn no use.
    const solver::Bounds box = solver::BoundsOf(cells);
    const bool centreCell = (box.left + box.right) % 2 == 0 && (box.top + box.bottom) % 2 == 0 &&
                            solver::HasBit(cells, solver::BitIndex((box.left + box.right) / 2,
                                                                   (box.top + box.bottom) / 2));
    ASSERT_EQ(solver::free_rule::HalfTurnSymmetry(cells) != solver::free_rule::Symmetry::kNone,
              ImageInCorner(cells, 3) == ImageInCorner(cells, 0) && !centreCell)
        << "case " << n;

    int expected = 0;
    for (int s = 1; s < 8; ++s)
      expected += ImageInCorner(least, s) == least ? 1 : 0;
    const solver::free_rule::SelfSymmetries found = solver::free_rule::SymmetriesOf(least);
    ASSERT_EQ(found.count, expected) << "case " << n;
    for (int k = 0; k < found.count; ++k) {
      solver::Bits mapped = 0;
      for (solver::Bits r = least; r != 0; r &= r - 1)
        mapped |= solver::OneBit(found.Image(k, solver::LowestBit(r)));
      ASSERT_EQ(mapped, least) << "case " << n << ", symmetry " << k;
    }
  }
}

// The group of cells connected to a seed, found by runs at once, is the one found a step at a
// time; dense sets make runs that end on the last column, where a carry could cross rows.
TEST(FreeRegions, RegionAtIsTheGroupConnectedToTheSeed) {
  std::mt19937 rng(14);
  for (int n = 0; n < 5000; ++n) {
    const unsigned density = 2 + rng() % 4;
    solver::Bits cells = 0;
    for (int y = 0; y < kMaxSide; ++y) {
      for (int x = 0; x < kMaxSide; ++x) {
        if (rng() % 6 < density)
          cells |= solver::OneBit(solver::BitIndex(x, y));
      }
    }
    if (cells == 0)
      continue;
    solver::Bits seed = cells;
    for (unsigned skip = rng() % static_cast<unsigned>(solver::PopCount(cells)); skip > 0; --skip)
      seed &= seed - 1;
    seed &= ~seed + 1;
    solver::Bits expected = seed;
    for (;;) {
      const solver::Bits grown = (expected | solver::Neighbours(expected)) & cells;
      if (grown == expected)
        break;
      expected = grown;
    }
    ASSERT_EQ(solver::free_rule::RegionAt(cells, seed), expected) << "case " << n;
  }
}

// The fixed-rule search never tries a placement whose cells the opponent can never cover
// while the mover has another one. That is sound only if such a placement is never the
// sole winning one, which this checks on every position of many boards.
TEST(SafePlacement, NeverTheOnlyWinningPlacement) {
  int checked = 0;
  ForEachVerticalPosition(
      99, 150, 5, 16,
      [&](const Grid& board, const SmallBoard& b, ReferenceSearch& reference, int n) {
        if (!reference.MoverWins(board, 1))
          return;
        auto coverable = [&](int x, int y) {
          return board(x - 1, y) == kEmpty || board(x + 1, y) == kEmpty;
        };
        bool hasSafe = false;
        bool otherWins = false;
        bool hasOther = false;
        for (const int slot : LegalSlots(board, b.width, b.height, kFixedRule, 1)) {
          const Placement p = DecodeSlot(slot);
          if (!coverable(p.x, p.y) && !coverable(p.x, p.y + 1)) {
            hasSafe = true;
            continue;
          }
          hasOther = true;
          otherWins = otherWins || !reference.MoverWins(WithDomino(board, slot), 2);
        }
        if (hasSafe && hasOther) {
          ++checked;
          EXPECT_TRUE(otherWins) << "board " << n;
        }
      });
  EXPECT_GT(checked, 1000);
}

// What the placement tests ask of a position of ForEachVerticalPosition: whether a cell is
// empty, and whether a vertical placement wins for the player to move.
struct VerticalPosition {
  const Grid& board;
  const SmallBoard& b;
  ReferenceSearch& reference;

  // Whether (x, y) is a cell of the board and empty.
  bool Empty(int x, int y) const { return y >= 1 && y <= b.height && board(x, y) == kEmpty; }
  // Whether the placement on (x, y) and (x, y + 1) wins.
  bool Wins(int x, int y) const {
    return !reference.MoverWins(WithDomino(board, EncodeSlot({kVertical, x, y})), 2);
  }
};

// Nor does it try a placement one cell below another in the same column when the cell above
// the other is not empty and the lower placement's own lower cell has no empty neighbour in
// its row; or, upside down, one cell above another when the cell below the other is not
// empty and the upper placement's own upper cell has no empty neighbour in its row. The
// other placement must then win whenever the one left out does.
TEST(DominatedPlacement, NeighbourInTheColumnWinsWheneverItWins) {
  int checked = 0;
  int leftOutWins = 0;
  ForEachVerticalPosition(
      2024, 200, 6, 16,
      [&](const Grid& board, const SmallBoard& b, ReferenceSearch& reference, int n) {
        const VerticalPosition at{board, b, reference};
        auto alone = [&](int x, int y) { return !at.Empty(x - 1, y) && !at.Empty(x + 1, y); };
        for (const int slot : LegalSlots(board, b.width, b.height, kFixedRule, 1)) {
          const Placement q = DecodeSlot(slot);
          const bool belowTop =
              at.Empty(q.x, q.y - 1) && !at.Empty(q.x, q.y - 2) && alone(q.x, q.y + 1);
          const bool aboveBottom =
              at.Empty(q.x, q.y + 2) && !at.Empty(q.x, q.y + 3) && alone(q.x, q.y);
          if (!belowTop && !aboveBottom)
            continue;
          ++checked;
          if (!at.Wins(q.x, q.y))
            continue;
          ++leftOutWins;
          if (belowTop) {
            EXPECT_TRUE(at.Wins(q.x, q.y - 1)) << "board " << n << ", below the top of a run";
          }
          if (aboveBottom) {
            EXPECT_TRUE(at.Wins(q.x, q.y + 1)) << "board " << n << ", above the bottom of a run";
          }
        }
      });
  EXPECT_GT(checked, 1000);
  EXPECT_GT(leftOutWins, 100);
}

// Nor a placement with no empty cell to the left of either of its cells beside one shut in
// above and below; or, mirrored, with none to the right. The placement beside must then win
// whenever the one left out does.
TEST(DominatedPlacement, NeighbourInTheRowWinsWheneverItWins) {
  int checked = 0;
  int leftOutWins = 0;
  ForEachVerticalPosition(
      77, 250, 6, 16,
      [&](const Grid& board, const SmallBoard& b, ReferenceSearch& reference, int n) {
        const VerticalPosition at{board, b, reference};
        auto placement = [&](int x, int y) { return at.Empty(x, y) && at.Empty(x, y + 1); };
        auto shut = [&](int x, int y) { return !at.Empty(x, y - 1) && !at.Empty(x, y + 2); };
        for (const int slot : LegalSlots(board, b.width, b.height, kFixedRule, 1)) {
          const Placement p = DecodeSlot(slot);
          for (const int side : {1, -1}) {
            if (at.Empty(p.x - side, p.y) || at.Empty(p.x - side, p.y + 1) ||
                !placement(p.x + side, p.y) || !shut(p.x + side, p.y))
              continue;
            ++checked;
            if (!at.Wins(p.x, p.y))
              continue;
            ++leftOutWins;
            EXPECT_TRUE(at.Wins(p.x + side, p.y)) << "board " << n << ", side " << side;
          }
        }
      });
  EXPECT_GT(checked, 1000);
  EXPECT_GT(leftOutWins, 100);
}

// Cells that each take room from a run of the opponent may take less together, depending on
// the pieces they leave; a count that credited each of them as if alone called this position
// won for the horizontal side.
TEST(FixedRuleCounts, RoomTakenTwiceFromOneRun) {
  static constexpr const char* kRows[] = {"####....#", "###..#...", "######.##", "######...",
                                          "#.##.#.##", "#.##.#...", "#....##..", "####..###"};
  constexpr int kWidth = 9;
  constexpr int kHeight = 8;
  Grid board;
  board.Clear();
  for (int y = 1; y <= kHeight; ++y) {
    for (int x = 1; x <= kWidth; ++x)
      board(x, y) = kRows[y - 1][x - 1] == '.' ? kEmpty : kBlockedCell;
  }
  ReferenceSearch reference(kWidth, kHeight, kFixedRule);
  for (int turn = 1; turn <= 2; ++turn) {
    const bool wins = reference.MoverWins(board, turn);
    EXPECT_EQ(SolveBoard(board, kWidth, kHeight, kFixedRule, turn).winner, wins ? turn : 3 - turn)
        << "seat " << turn;
  }
}

// In a position likely lost, the search asks whether one reply of the opponent refutes many
// of the mover's placements at once; every placement it names must leave the mover lost once
// the reply is made.
TEST(FixedRuleCounts, OneReplyRefutesManyPlacements) {
  int refuted = 0;
  ForEachVerticalPosition(
      77, 120, 7, 18,
      [&](const Grid& board, const SmallBoard& b, ReferenceSearch& reference, int n) {
        const solver::Bits empty = solver::EmptyCells(board, b.width, b.height);
        for (const int reply : LegalSlots(board, b.width, b.height, kFixedRule, 2)) {
          const Placement r = DecodeSlot(reply);
          const solver::Bits placements =
              solver::RefutedAtOnce(empty, solver::BitIndex(r.x - 1, r.y - 1));
          for (solver::Bits m = placements; m != 0; m &= m - 1) {
            const int cell = solver::LowestBit(m);
            const int slot =
                EncodeSlot({kVertical, solver::CellX(cell) + 1, solver::CellY(cell) + 1});
            const Grid after = WithDomino(board, slot);
            ASSERT_TRUE(IsOpen(board, DecodeSlot(slot)) && IsOpen(after, r))
                << "board " << n << ": slot " << slot << " is not open beside reply " << reply;
            ++refuted;
            EXPECT_FALSE(reference.MoverWins(WithDomino(after, reply), 1))
                << "board " << n << ": slot " << slot << ", reply " << reply;
          }
        }
      });
  EXPECT_GT(refuted, 1000);
}

// The search keeps a position and its mirror images, left-right, up-down and both, about the
// middle of the smallest rectangle around the cells it starts from, under one key, and no
// other position under that key: the transposed position, for one, is another game. Checked
// on random positions of boards of every size, placed anywhere in the largest one.
TEST(FixedRuleKeys, MirrorImagesShareAKeyAndNothingElseDoes) {
  std::mt19937 rng(515);
  auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  int transposedChecked = 0;
  for (int n = 0; n < 300; ++n) {
    const int width = 1 + below(kMaxSide);
    const int height = 1 + below(kMaxSide);
    const int left = below(kMaxSide - width + 1);
    const int top = below(kMaxSide - height + 1);
    // The rectangle's corners are kept, so that it is the smallest around the cells.
    solver::Bits start = 0;
    for (int y = top; y < top + height; ++y) {
      for (int x = left; x < left + width; ++x) {
        const bool corner =
            (x == left || x == left + width - 1) && (y == top || y == top + height - 1);
        if (corner || below(4) != 0)
          start |= solver::OneBit(solver::BitIndex(x, y));
      }
    }
    // The image of `cells` with each cell (x, y) moved to `to(x, y)`.
    auto image = [](solver::Bits cells, auto to) {
      solver::Bits moved = 0;
      for (solver::Bits m = cells; m != 0; m &= m - 1) {
        const int i = solver::LowestBit(m);
        const auto [x, y] = to(solver::CellX(i), solver::CellY(i));
        moved |= solver::OneBit(solver::BitIndex(x, y));
      }
      return moved;
    };
    const int right = left + width - 1;
    const int bottom = top + height - 1;
    std::vector<std::array<solver::Bits, 4>> groups;  // each position with its images
    for (int k = 0; k < 6; ++k) {
      solver::Bits p = 0;
      for (solver::Bits m = start; m != 0; m &= m - 1) {
        if (below(3) != 0)
          p |= m & (~m + 1);
      }
      const std::array<solver::Bits, 4> images = {
          p,
          image(p,
                [&](int x, int y) {
                  return std::pair{left + right - x, y};
                }),
          image(p,
                [&](int x, int y) {
                  return std::pair{x, top + bottom - y};
                }),
          image(p, [&](int x, int y) {
            return std::pair{left + right - x, top + bottom - y};
          })};
      for (const solver::Bits q : images)
        EXPECT_EQ(solver::PositionKey(start, q), solver::PositionKey(start, p)) << "board " << n;
      groups.push_back(images);
      // The transposed position, where the rectangle is square and it is none of the images.
      if (width == height) {
        const solver::Bits t = image(p, [&](int x, int y) {
          return std::pair{left + y - top, top + x - left};
        });
        if (std::find(images.begin(), images.end(), t) == images.end()) {
          ++transposedChecked;
          EXPECT_NE(solver::PositionKey(start, t), solver::PositionKey(start, p)) << "board " << n;
        }
      }
    }
    // Positions from different groups of images have different keys, unless the groups are
    // the same (two random positions that are images of each other).
    for (std::size_t g = 0; g < groups.size(); ++g) {
      for (std::size_t h = g + 1; h < groups.size(); ++h) {
        if (std::find(groups[h].begin(), groups[h].end(), groups[g][0]) != groups[h].end())
          continue;
        for (const solver::Bits p : groups[g]) {
          for (const solver::Bits q : groups[h])
            EXPECT_NE(solver::PositionKey(start, p), solver::PositionKey(start, q))
                << "board " << n;
        }
      }
    }
  }
  EXPECT_GT(transposedChecked, 100);
}

// Boards that a half turn maps onto themselves are settled under the free rule without a
// search: the second player answers every placement with its twin, unless a placement lies
// across the centre, which the first player then takes. Checked against the plain search on
// boards with holes and cells in several groups.
TEST(HalfTurnBoards, FreeRuleVerdictAndPlacement) {
  std::mt19937 rng(2024);
  int firstWins = 0;
  for (int n = 0; n < 200; ++n) {
    SmallBoard b = MakeBoard(rng, 6, 36);
    int empty = 0;
    for (int y = 1; y <= b.height; ++y) {
      for (int x = 1; x <= b.width; ++x) {
        const int twin = b.cells(b.width + 1 - x, b.height + 1 - y);
        if (twin != kEmpty && b.cells(x, y) == kEmpty)
          b.cells(x, y) = kBlockedCell;
        empty += b.cells(x, y) == kEmpty ? 1 : 0;
      }
    }
    if (empty > 18)
      continue;  // beyond what the plain search visits in good time
    ReferenceSearch reference(b.width, b.height, kFreeRule);
    const bool wins = reference.MoverWins(b.cells, 1);
    const SolveResult r = SolveBoard(b.cells, b.width, b.height, kFreeRule, 1);
    ASSERT_EQ(r.winner, wins ? 1 : 2) << "board " << n;
    if (!wins)
      continue;
    ++firstWins;
    EXPECT_FALSE(reference.MoverWins(WithDomino(b.cells, r.slotIndex), 2)) << "board " << n;
  }
  EXPECT_GT(firstWins, 10);
}

struct Known {
  int width;
  int height;
  int rule;
  int turn;
  int winner;
};

class KnownResult : public ::testing::TestWithParam<Known> {};

// Empty rectangles whose outcome is known; the winning placement, when played, must leave
// a position that the solver finds lost for the opponent.
TEST_P(KnownResult, EmptyRectangle) {
  const Known k = GetParam();
  const Grid board = EmptyBoard(k.width, k.height);
  const SolveResult r = SolveBoard(board, k.width, k.height, k.rule, k.turn);
  ASSERT_EQ(r.winner, k.winner);
  EXPECT_GT(r.nodes, 0);
  if (k.winner != k.turn) {
    EXPECT_EQ(r.slotIndex, -1);
    return;
  }
  const auto legal = LegalSlots(board, k.width, k.height, k.rule, k.turn);
  ASSERT_NE(std::find(legal.begin(), legal.end(), r.slotIndex), legal.end());
  const SolveResult after =
      SolveBoard(WithDomino(board, r.slotIndex), k.width, k.height, k.rule, 3 - k.turn);
  EXPECT_EQ(after.winner, k.turn);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, KnownResult,
    ::testing::Values(Known{6, 6, kFixedRule, 1, 1}, Known{6, 6, kFixedRule, 2, 2},
                      Known{7, 7, kFixedRule, 1, 1}, Known{7, 7, kFixedRule, 2, 2},
                      Known{5, 5, kFreeRule, 1, 2}, Known{4, 6, kFreeRule, 1, 2},
                      Known{4, 5, kFreeRule, 2, 2}, Known{3, 4, kFreeRule, 1, 1},
                      Known{5, 6, kFreeRule, 1, 1},
                      // A single column: the horizontal side never has a placement, also
                      // when it is first to move.
                      Known{1, 9, kFixedRule, 1, 1}, Known{1, 9, kFixedRule, 2, 1}));

TEST(Solve, OutOfTimeIsUnknown) {
  const SolveResult r = SolveBoard(EmptyBoard(9, 9), 9, 9, kFixedRule, 1, 1e-6);
  EXPECT_EQ(r.winner, solver::kUnknownWinner);
  EXPECT_EQ(r.slotIndex, -1);
  EXPECT_GT(r.nodes, 0);
}

// Under the free rule the helper threads stop at the time limit too, none gives a verdict it
// has not reached, and all of them report to the progress counter.
TEST(Solve, FreeRuleOutOfTimeIsUnknownWithHelpers) {
  std::atomic<std::int64_t> progress = 0;
  solver::SearchOptions options;
  options.threads = 4;
  solver::SearchBudget budget(0.5, nullptr, 0, &progress);
  const solver::CoreAnswer answer =
      solver::SolveFreeRule(solver::EmptyCells(EmptyBoard(9, 9), 9, 9), budget, options);
  EXPECT_EQ(answer.outcome, solver::Outcome::kUnknown);
  EXPECT_GT(progress.load(), 0);
  EXPECT_LE(progress.load(), budget.Nodes());
}

TEST(Solve, RefusesWhatIsNotAPosition) {
  const Grid board = EmptyBoard(3, 3);
  EXPECT_THROW(SolveBoard(board, 0, 3, kFixedRule, 1), std::invalid_argument);
  EXPECT_THROW(SolveBoard(board, 3, 10, kFixedRule, 1), std::invalid_argument);
  EXPECT_THROW(SolveBoard(board, 3, 3, kFixedRule, 0), std::invalid_argument);
  EXPECT_THROW(SolveBoard(board, 3, 3, 2, 1), std::invalid_argument);
  SolveRequest request;
  request.board = board;
  request.width = request.height = 3;
  request.threads = -1;
  EXPECT_THROW(Solve(request), std::invalid_argument);
}

}  // namespace
}  // namespace tatayoko
