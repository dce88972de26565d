// Fixed rule: a position as rows of cells, the pairs that fit into them, and what one
// placement changes in the counts of both sides.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "solver/bitboard.h"

namespace tatayoko::solver::fixed_rule {

// For every row of nine cells, as tables: how many pairs fit side by side into it (a run of
// n cells holds n div 2), how many cells it has, its cells chosen from the left while
// skipping each neighbour of a chosen one, the cells that take room (see Cutting), and the
// cells that take two pairs of room when taken out together with the cell to their right.
struct RowTables {
  std::array<std::uint8_t, 512> pairs{};
  std::array<std::uint8_t, 512> cells{};
  std::array<std::uint16_t, 512> alternate{};
  std::array<std::uint16_t, 512> cutting{};
  std::array<std::uint16_t, 512> cuttingTwice{};

  constexpr RowTables() {
    for (unsigned row = 0; row < 512; ++row) {
      cells[row] = static_cast<std::uint8_t>(std::popcount(row));
      for (unsigned x = 0; x < kMaxSide; ++x) {
        if ((row >> x & 1) != 0 && (x == 0 || (alternate[row] >> (x - 1) & 1) == 0))
          alternate[row] = static_cast<std::uint16_t>(alternate[row] | 1u << x);
      }
      for (unsigned left = 0; left < kMaxSide;) {
        unsigned right = left;
        while (right < kMaxSide && (row >> right & 1) != 0)
          ++right;
        const unsigned length = right - left;
        pairs[row] = static_cast<std::uint8_t>(pairs[row] + length / 2);
        for (unsigned x = left; x < right; ++x) {
          if (length % 2 == 0 || (x - left) % 2 == 1)
            cutting[row] = static_cast<std::uint16_t>(cutting[row] | 1u << x);
          if (length % 2 == 0 && (x - left) % 2 == 1 && x + 1 < right)
            cuttingTwice[row] = static_cast<std::uint16_t>(cuttingTwice[row] | 1u << x);
        }
        left = right + 1;
      }
    }
  }
};

constexpr RowTables kRowTables;

// What taking cells out of a row takes from its pairs, as the search reads it off the tables,
// checked against the pairs themselves for every row.
constexpr bool RoomTakenAgrees() {
  const RowTables& t = kRowTables;
  for (unsigned row = 0; row < 512; ++row) {
    for (unsigned x = 0; x < kMaxSide; ++x) {
      if ((row >> x & 1) == 0)
        continue;
      if (t.pairs[row] - t.pairs[row & ~(1u << x)] != (t.cutting[row] >> x & 1))
        return false;
      if (x + 1 < kMaxSide && (row >> (x + 1) & 1) != 0 &&
          t.pairs[row] - t.pairs[row & ~(3u << x)] != 1 + (t.cuttingTwice[row] >> x & 1))
        return false;
    }
  }
  return true;
}
static_assert(RoomTakenAgrees());

// The rows of a set of cells, with an empty row before the first and after the last, so
// that row y of the board is element y + 1 and every row has neighbours to look at.
using Rows = std::array<unsigned, kMaxSide + 2>;

inline Rows RowsOf(Bits cells) {
  Rows r{};
  const auto low = static_cast<std::uint64_t>(cells);
  const auto high = static_cast<std::uint64_t>(cells >> 60);
  for (int y = 0; y < 6; ++y)
    r[static_cast<std::size_t>(y + 1)] = static_cast<unsigned>(low >> (kStride * y)) & 0x1FF;
  for (int y = 6; y < kMaxSide; ++y)
    r[static_cast<std::size_t>(y + 1)] = static_cast<unsigned>(high >> (kStride * (y - 6))) & 0x1FF;
  return r;
}

// Cells of row i with no neighbour in the rows above and below.
inline unsigned Alone(const Rows& r, std::size_t i) {
  return r[i] & ~r[i - 1] & ~r[i + 1];
}

// How many pairs fit side by side into rows from..to.
inline int PairsInRows(const Rows& r, std::size_t from, std::size_t to) {
  const RowTables& t = kRowTables;
  int n = 0;
  for (std::size_t i = from; i <= to; ++i)
    n += t.pairs[r[i]];
  return n;
}

constexpr std::size_t kFirstRow = 1;
constexpr std::size_t kLastRow = kMaxSide;

// Row by row, the cells with no neighbour in the rows above and below.
inline Rows AloneRowsOf(const Rows& r) {
  Rows alone{};
  for (std::size_t i = kFirstRow; i <= kLastRow; ++i)
    alone[i] = Alone(r, i);
  return alone;
}

// How many more pairs fit side by side into the cells of row i of `r` with no neighbour in
// the rows above and below, `alone`, once the cells `freed` of the row next to it, all empty,
// are taken; `beyond` is its neighbour on the other side. (Rows 0 and kLastRow + 1 are
// empty, so for them what `beyond` is matters not.)
inline int Joined(const Rows& r, const Rows& alone, std::size_t i, std::size_t beyond,
                  unsigned freed) {
  const RowTables& t = kRowTables;
  return t.pairs[alone[i] | (r[i] & ~r[beyond] & freed)] - t.pairs[alone[i]];
}

// How the pairs of the cells with no neighbour above and below change when the cells `gone`
// of row i of `r`, all empty, are taken: they leave row i, and the cells next to them above
// and below that had no other neighbour there join.
[[gnu::always_inline]] inline int AloneChange(const Rows& r, const Rows& alone, std::size_t i,
                                              unsigned gone) {
  const RowTables& t = kRowTables;
  return Joined(r, alone, i - 1, i < 2 ? 0 : i - 2, gone) + t.pairs[alone[i] & ~gone] -
         t.pairs[alone[i]] + Joined(r, alone, i + 1, std::min(i + 2, kLastRow + 1), gone);
}

// A side's view of a position. The side places vertically in `a`; `b` is `a` transposed,
// in which its placements lie along the rows. Counted along the rows of `b`: the side's room
// (the most placements side by side) and its safe placements (side by side in the cells that
// have no horizontal neighbour in `a`, which the opponent can never cover).
struct View {
  Rows a;
  Rows b;
  int room = 0;
  int safe = 0;
};

// `alone`: the rows of cells of `b` with no neighbour above and below.
inline View ViewOf(const Rows& a, const Rows& b, const Rows& alone) {
  View v{a, b};
  v.room = PairsInRows(v.b, kFirstRow, kLastRow);
  v.safe = PairsInRows(alone, kFirstRow, kLastRow);
  return v;
}

// The cells of `row` that take room from it, one pair each, with the cells `cut`, each of
// which did so when it was taken out, already out. Without k cells a run of n cells leaves
// k + 1 pieces; when o of them have an odd length it holds (n - k - o) / 2 pairs, k fewer
// exactly when o = k + (n mod 2): all pieces odd, or all but one when n is even. One more
// cell keeps that so when it splits the even piece, wherever, or an odd piece into two odd
// ones; which cells do depends on their piece alone, so a table of the pieces gives them.
inline unsigned Cutting(unsigned row, unsigned cut) {
  return kRowTables.cutting[row & ~cut];
}

// The cells of a set given as rows, in one word again.
inline Bits BitsOf(const Rows& r) {
  std::uint64_t low = 0;
  for (std::size_t y = 0; y < 6; ++y)
    low |= static_cast<std::uint64_t>(r[y + 1]) << (kStride * y);
  std::uint64_t high = 0;
  for (std::size_t y = 6; y < kMaxSide; ++y)
    high |= static_cast<std::uint64_t>(r[y + 1]) << (kStride * (y - 6));
  return low | static_cast<Bits>(high) << (kStride * 6);
}

// The first, third, fifth and so on cells of each run of `cells` along the lines `step` apart
// (1: rows, kStride: columns).
inline Bits OddInRuns(Bits cells, int step) {
  const Bits starts = cells & ~(cells << step);
  Bits odd = starts;
  for (Bits next = starts; next != 0;) {
    next = (next << (2 * step)) & (cells << step) & cells;
    odd |= next;
  }
  return odd;
}

// `from` with the cells of `within` that join it in their columns, going up or down.
inline Bits AlongColumns(Bits from, Bits within, bool up) {
  for (;;) {
    const Bits grown = from | ((up ? from >> kStride : from << kStride) & within);
    if (grown == from)
      return from;
    from = grown;
  }
}

// `from` with the cells of `within` that join it along lines `step` apart (1: rows, kStride:
// columns), both ways.
inline Bits AlongLines(Bits from, Bits within, int step) {
  for (;;) {
    const Bits grown = from | (((from << step) | (from >> step)) & within);
    if (grown == from)
      return from;
    from = grown;
  }
}

// The cells of `a` in parts of the board where only the side placing along lines `step` apart
// can ever place: lines of cells without a neighbour across that no other cell touches. (A
// cell without any neighbour is such a part too, for either side.)
inline Bits OneSided(Bits a, int step) {
  const int across = step == 1 ? kStride : 1;
  const Bits lone = a & ~(a << across) & ~(a >> across);
  const Bits others = a & ~lone;
  const Bits touched = lone & ((others << step) | (others >> step));
  return touched == 0 ? lone : lone & ~AlongLines(touched, lone, step);
}

// Whether a part as above may lie in `a` next to the cells `placed`: a cell next to them that
// has neighbours only along one line, and there only cells of the same kind.
inline bool MayBeOneSided(Bits a, Bits placed) {
  const Bits near = a & Neighbours(placed);
  const Bits noneAcross = a & ~(a << 1) & ~(a >> 1);             // neighbours in the column only
  const Bits noneAlong = a & ~(a << kStride) & ~(a >> kStride);  // in the row only
  const Bits notV = a & ~noneAcross;
  const Bits notH = a & ~noneAlong;
  return (near & noneAcross & ~(notV << kStride) & ~(notV >> kStride)) != 0 ||
         (near & noneAlong & ~(notH << 1) & ~(notH >> 1)) != 0;
}

// How many pairs fit side by side along the lines `step` apart into `cells`.
inline int PairsAlong(Bits cells, int step) {
  return PopCount(OddInRuns(cells, step) & (cells >> step));
}

// The rows of a side's frame in the opposite order: the same position upside down, in which
// the side places vertically still.
inline Rows UpsideDown(const Rows& a) {
  Rows r{};
  for (std::size_t i = kFirstRow; i <= kLastRow; ++i)
    r[i] = a[kFirstRow + kLastRow - i];
  return r;
}

// What the side's own placement at (x, y) and (x, y + 1) of `a` changes: its safe placements
// and its room, along row x + 1 of `b`, where the placement takes cells y and y + 1, and the
// opponent's room, along rows y + 1 and y + 2 of `a`, which lose cell x. `alone` holds the rows
// of cells of `v.b` with no neighbour above and below.
struct OwnMoveChange {
  int safe = 0;
  int room = 0;
  int theirRoom = 0;
};

// A cell taken out of a row takes a pair of room exactly when it is a cutting one, and two
// neighbours taken out together take one pair, or two where the left one is the second,
// fourth and so on of a run of even length.
[[gnu::always_inline]] inline OwnMoveChange ChangeOfOwnMove(const View& v, const Rows& alone,
                                                            std::size_t x, std::size_t y) {
  const RowTables& t = kRowTables;
  const unsigned along = 3u << y;
  return {
      AloneChange(v.b, alone, x + 1, along),
      -1 - static_cast<int>((t.cuttingTwice[v.b[x + 1]] >> y) & 1),
      -static_cast<int>(((Cutting(v.a[y + 1], 0) >> x) & 1) + ((Cutting(v.a[y + 2], 0) >> x) & 1))};
}

// The view of the side after its own placement at (x, y) and (x, y + 1) of `a`, which
// changes it by `change`.
// (Always inline: a call would copy the views once more.)
[[gnu::always_inline]] inline View AfterOwnMove(const View& v, const OwnMoveChange& change,
                                                unsigned x, unsigned y) {
  View n = v;
  n.a[y + 1] &= ~(1u << x);
  n.a[y + 2] &= ~(1u << x);
  n.b[x + 1] &= ~(3u << y);
  n.room += change.room;
  n.safe += change.safe;
  return n;
}

}  // namespace tatayoko::solver::fixed_rule
