// The fixed rule: one side places vertical dominoes only, the other horizontal ones only.
//
// The search always looks at the board from the mover's side: in the mover's frame the
// mover places vertically and the opponent horizontally. The opponent's frame is the
// transposed board, in which the opponent in turn places vertically, so one routine serves
// both sides and a move changes two cells in each frame.
//
// A placement is safe for the mover when neither of its cells has an empty horizontal
// neighbour: the opponent can never cover those cells, so the placement stays open for as
// long as the mover leaves it. Safe placements decide many positions by counting alone:
//   - the mover, playing only safe placements, can always make as many moves as fit side by
//     side into the safe cells; the opponent can never make more moves than fit side by side
//     into the empty cells (its room). So the mover wins when its safe count exceeds the
//     opponent's room, and loses when the opponent's safe count reaches the mover's room.
//     Placements that the opponent can take away only one at a time add to these counts
//     (see Outlasts).
//   - when every open placement of the mover is safe, the two sides no longer touch each
//     other's cells, both counts are exact and the first test decides.
// Safe placements are never searched. When the mover has a safe placement s and another
// placement, and s wins, then some placement that is not safe wins as well: the solver
// tests check that claim on every position of many boards against a plain search. Nor are
// placements that another one is at least as good as (see Dominated).
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "solver/search_core.h"

namespace tatayoko::solver {

namespace {

using Hashes = std::array<std::uint64_t, 4>;

// The random numbers that keys are made of: one for each cell, and what a position's key
// adds for the moves its mover is ahead by in the parts left out of it (see
// FixedSearch::Wins), from kCellBits behind to kCellBits ahead; nothing for none.
struct KeyBase {
  std::array<std::uint64_t, kCellBits> cell{};
  std::array<int, kCellBits> transposed{};
  std::array<std::uint64_t, 2 * kCellBits + 1> ahead{};

  constexpr KeyBase() {
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&seed] {
      std::uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      return z ^ (z >> 31);
    };
    for (auto& k : cell)
      k = next();
    for (int y = 0; y < kMaxSide; ++y) {
      for (int x = 0; x < kMaxSide; ++x)
        transposed[static_cast<std::size_t>(BitIndex(x, y))] = BitIndex(y, x);
    }
    for (std::size_t n = 0; n < ahead.size(); ++n)
      ahead[n] = n == kCellBits ? 0 : next();
  }
};

constexpr KeyBase kKeys;

// Keys of the cells of one frame under the four symmetries that keep both sides'
// orientation: as is, mirrored left-right, mirrored up-down, and turned half round, each
// about the middle of the smallest rectangle around the frame's empty cells at the start.
// (Mirrored about the middle of the largest board instead, the images of a position on a
// smaller board lie elsewhere and never share its key: the search of the empty 8 by 8 board
// then visits a sixth more positions.) A cell leaves the frame but never joins it, so every
// position of the search lies in that rectangle; cells outside it keep their own key only.
class FrameKeys {
 public:
  explicit FrameKeys(Bits cells) {
    const Bounds box = BoundsOf(cells);
    for (int y = 0; y < kMaxSide; ++y) {
      for (int x = 0; x < kMaxSide; ++x) {
        const auto i = static_cast<std::size_t>(BitIndex(x, y));
        const int mx = box.left + box.right - x;
        const int my = box.top + box.bottom - y;
        const bool inside = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
        auto at = [&](int cx, int cy) {
          return inside ? kKeys.cell[static_cast<std::size_t>(BitIndex(cx, cy))] : kKeys.cell[i];
        };
        cell_[i] = {at(x, y), at(mx, y), at(x, my), at(mx, my)};
      }
    }
  }

  const Hashes& operator[](int i) const { return cell_[static_cast<std::size_t>(i)]; }

 private:
  std::array<Hashes, kCellBits> cell_{};
};

// The keys of both frames of a search: the mover's frame at the start, and the transposed
// one, which is the mover's frame one placement later.
using SearchKeys = std::array<FrameKeys, 2>;

Hashes HashOf(Bits cells, const FrameKeys& keys) {
  Hashes h{};
  while (cells != 0) {
    const int i = LowestBit(cells);
    cells &= cells - 1;
    for (int s = 0; s < 4; ++s)
      h[s] ^= keys[i][s];
  }
  return h;
}

// The table of solved positions, shared by the search threads. An entry is one 64-bit word,
// read and written whole, so a thread sees either an old entry or a new one, never a mix:
// the key's upper 48 bits, the work in bits 3..8, the verdict in bit 2 and bit 0 set once
// used. The bucket index is made of the key's low bits. Each bucket holds one entry that
// only a larger search may replace and one that every new result replaces, except that a
// position settled without a search of its own does not push out one that took a search.
class TranspositionTable {
 public:
  explicit TranspositionTable(int bits)
      : mask_((std::size_t{1} << bits) - 1), slots_(2 * (mask_ + 1)) {}
  static std::size_t BytesAt(int bits) { return (std::size_t{2} << bits) * sizeof(std::uint64_t); }

  // Starts loading the bucket of `key`, to be looked at a little later.
  void Prefetch(std::uint64_t key) const { __builtin_prefetch(&slots_[2 * (key & mask_)]); }

  // -1: unknown, else whether the mover wins.
  int Find(std::uint64_t key) const {
    const std::size_t b = 2 * (key & mask_);
    for (std::size_t k = 0; k < 2; ++k) {
      const std::uint64_t e = Load(b + k);
      if ((e & 1) != 0 && (e >> 16) == (key >> 16))
        return static_cast<int>((e >> 2) & 1);
    }
    return -1;
  }

  void Store(std::uint64_t key, bool wins, int work) {
    const std::size_t b = 2 * (key & mask_);
    const std::uint64_t e = (key >> 16 << 16) | static_cast<std::uint64_t>(work & 63) << 3 |
                            static_cast<std::uint64_t>(wins) << 2 | 1;
    const std::uint64_t deep = Load(b);
    const bool same = (deep >> 16) == (key >> 16);
    if ((deep & 1) == 0 || same || work >= static_cast<int>((deep >> 3) & 63)) {
      if ((deep & 1) != 0 && !same)
        Put(b + 1, deep);
      Put(b, e);
    } else {
      const std::uint64_t recent = Load(b + 1);
      if (work == 0 && (recent & 1) != 0 && ((recent >> 3) & 63) != 0 &&
          (recent >> 16) != (key >> 16))
        return;
      Put(b + 1, e);
    }
  }

 private:
  std::uint64_t Load(std::size_t i) const {
    return std::atomic_ref<std::uint64_t>(slots_[i]).load(std::memory_order_relaxed);
  }
  void Put(std::size_t i, std::uint64_t e) const {
    std::atomic_ref<std::uint64_t>(slots_[i]).store(e, std::memory_order_relaxed);
  }

  std::size_t mask_;
  mutable ZeroedTable<std::uint64_t> slots_;
};

int WorkOf(std::int64_t nodes) {
  int w = 0;
  while (nodes > 1 && w < 63) {
    nodes >>= 1;
    ++w;
  }
  return w;
}

std::uint64_t CanonicalKey(const Hashes& h) {
  return std::min(std::min(h[0], h[1]), std::min(h[2], h[3]));
}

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

Rows RowsOf(Bits cells) {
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
unsigned Alone(const Rows& r, std::size_t i) {
  return r[i] & ~r[i - 1] & ~r[i + 1];
}

// How many pairs fit side by side into rows from..to.
int PairsInRows(const Rows& r, std::size_t from, std::size_t to) {
  const RowTables& t = kRowTables;
  int n = 0;
  for (std::size_t i = from; i <= to; ++i)
    n += t.pairs[r[i]];
  return n;
}

constexpr std::size_t kFirstRow = 1;
constexpr std::size_t kLastRow = kMaxSide;

// Row by row, the cells with no neighbour in the rows above and below.
Rows AloneRowsOf(const Rows& r) {
  Rows alone{};
  for (std::size_t i = kFirstRow; i <= kLastRow; ++i)
    alone[i] = Alone(r, i);
  return alone;
}

// How many more pairs fit side by side into the cells of row i of `r` with no neighbour in
// the rows above and below, `alone`, once the cells `freed` of the row next to it, all empty,
// are taken; `beyond` is its neighbour on the other side. (Rows 0 and kLastRow + 1 are
// empty, so for them what `beyond` is matters not.)
int Joined(const Rows& r, const Rows& alone, std::size_t i, std::size_t beyond, unsigned freed) {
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
View ViewOf(const Rows& a, const Rows& b, const Rows& alone) {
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
unsigned Cutting(unsigned row, unsigned cut) {
  return kRowTables.cutting[row & ~cut];
}

// Beyond its safe placements, the side may have placements that the opponent can take away
// only in part or one at a time, counted from the cells off its safe placements (the unsafe
// cells, and the safe ones that pairs taken from the top of each column leave over):
//   - boxes: two by two empty cells shut in on the left and the right. A placement in one
//     column leaves the other one safe, so the side that places there first makes two moves
//     there (and takes the other side's two rows).
//   - `guarded`: a safe cell left over with unsafe cells above and below. The opponent must
//     cover both of those to take the two placements through the safe cell away; whenever it
//     covers one, the side answers with the other. So the side makes one move there for
//     sure, and no single placement of the opponent touches two of these or one of these and
//     a loose one, so that each answer costs the side nothing elsewhere.
//   - `guardedCutting`: those guarded places whose cells above and below both take room from
//     the opponent: whichever of the two the side ends up using, it takes one pair of room.
//     Both count as taken out of their rows though only one will be; that is safe, since of
//     cells that each took room when taken out one after another, any part takes as much
//     room as it has cells.
//   - loose placements: on the other cells, none overlapping and no single placement of the
//     opponent touching two of them, so that the opponent takes them away one per move and
//     they are shared out turn about.
//     Those that take room from the opponent take one pair for each row they cut, however
//     many of them get made (see Cutting).
//   - half boxes: two by two empty cells shut in on one side, in both rows, but not on the
//     other. A placement in the column on the open side leaves the other column safe, so the
//     side that places there first makes two moves there; the opponent takes that away with
//     one placement in either row, or spoils it with one from the open side. Chosen like the
//     loose placements and before them, they keep the cells next to them on the open side
//     out of every other choice. Their column on the open side may cut one row or both.
//   - edges: placements of an unsafe cell with the end cell of a run of safe ones next to
//     it in the column (the last cell of an even run, or the first of a run of two or more),
//     where the unsafe cell takes room from the opponent. The run loses at most one safe
//     placement for the move made (none when it is odd, and one for both ends of an even
//     run), so such a placement is worth the pair of room it takes. The opponent takes it
//     away by covering the unsafe cell, one per move as with the loose ones, which are
//     chosen first as they are worth more.
// Found greedily, row by row from the top and cell by cell from the left. Boxes, half boxes,
// loose placements and edges are shared out turn about, and only their worth counts (see
// SureMoves): `layers` holds how many of them are worth at least 1, 2, 3 and 4.
struct Contested {
  int guarded = 0;
  int guardedCutting = 0;
  std::array<int, 4> layers{};
};

// The cells of a set given as rows, in one word again.
Bits BitsOf(const Rows& r) {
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
Bits OddInRuns(Bits cells, int step) {
  const Bits starts = cells & ~(cells << step);
  Bits odd = starts;
  for (Bits next = starts; next != 0;) {
    next = (next << (2 * step)) & (cells << step) & cells;
    odd |= next;
  }
  return odd;
}

// `from` with the cells of `within` that join it in their columns, going up or down.
Bits AlongColumns(Bits from, Bits within, bool up) {
  for (;;) {
    const Bits grown = from | ((up ? from >> kStride : from << kStride) & within);
    if (grown == from)
      return from;
    from = grown;
  }
}

// `from` with the cells of `within` that join it along lines `step` apart (1: rows, kStride:
// columns), both ways.
Bits AlongLines(Bits from, Bits within, int step) {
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
Bits OneSided(Bits a, int step) {
  const int across = step == 1 ? kStride : 1;
  const Bits lone = a & ~(a << across) & ~(a >> across);
  const Bits others = a & ~lone;
  const Bits touched = lone & ((others << step) | (others >> step));
  return touched == 0 ? lone : lone & ~AlongLines(touched, lone, step);
}

// Whether a part as above may lie in `a` next to the cells `placed`: a cell next to them that
// has neighbours only along one line, and there only cells of the same kind.
bool MayBeOneSided(Bits a, Bits placed) {
  const Bits near = a & Neighbours(placed);
  const Bits noneAcross = a & ~(a << 1) & ~(a >> 1);             // neighbours in the column only
  const Bits noneAlong = a & ~(a << kStride) & ~(a >> kStride);  // in the row only
  const Bits notV = a & ~noneAcross;
  const Bits notH = a & ~noneAlong;
  return (near & noneAcross & ~(notV << kStride) & ~(notV >> kStride)) != 0 ||
         (near & noneAlong & ~(notH << 1) & ~(notH >> 1)) != 0;
}

// How many pairs fit side by side along the lines `step` apart into `cells`.
int PairsAlong(Bits cells, int step) {
  return PopCount(OddInRuns(cells, step) & (cells >> step));
}

// See Keys::ahead.
std::uint64_t OffsetKey(int offset) {
  return kKeys.ahead[static_cast<std::size_t>(offset + kCellBits)];
}

// Where the contested placements found by ContestedOf lie, for a caller that asks which of
// the opponent's placements touch which of them.
struct Footprint {
  std::array<Rows, 4> worth{};  // the cells of boxes, half boxes, loose placements and edges,
                                // by worth - 1
  Rows guarded{};               // the cells above and below guarded places
  Rows guardedCutting{};        // those of guarded places that cut
};

// The count of the side that places vertically in `a`, whose cells, in one word, are `cells`;
// where kFootprint, it also marks in `fp` where its contested placements lie. (Made twice
// from one template: the count without the footprint, which most callers want, does not test
// for it at every placement it chooses.)
template <bool kFootprint = false>
Contested ContestedOf(const Rows& a, Bits cells, Footprint* fp = nullptr) {
  // The runs of safe cells in the columns, worked out for the whole board at once.
  const Bits safe = WithoutHorizontalNeighbour(cells);  // those the opponent can never cover
  const Bits runTops = safe & ~(safe << kStride);
  const Bits oddInRun = OddInRuns(safe, kStride);
  // Pairs are taken from the top, so those cells are paired with the one below where the run
  // goes on, and a run of odd length leaves its last cell over.
  const Bits pairedDown = oddInRun & (safe >> kStride);
  const Bits pairedUp = pairedDown << kStride;
  Bits leftOver = safe & ~pairedDown & ~pairedUp;
  // An odd run of three or more with no empty cell below and an empty one above leaves its
  // first cell over instead of its last: that one makes a placement with the one above.
  if (const Bits shutIn = leftOver & (safe << kStride) & ~(cells >> kStride); shutIn != 0) {
    const Bits tops = AlongColumns(shutIn, safe, true) & runTops & (cells << kStride);
    leftOver = (leftOver & ~(shutIn & AlongColumns(tops, safe, false))) | tops;
  }
  const Bits spareCells = (cells & ~safe) | leftOver;
  const Rows spare = RowsOf(spareCells);
  // A run's first cell is paired with the one below, and its last with the one above exactly
  // when the run is even: the unsafe cells next to those ends make the edges.
  const Bits edges = ((pairedDown >> kStride) | (pairedUp << kStride)) & cells & ~safe;
  Contested c;
  Rows taken{};  // cells used, with their neighbours in the row
  const RowTables& t = kRowTables;
  std::array<int, 5> byWorth{};  // how many shared placements are worth 1, 2, 3 and 4
  // Counts `n` shared placements worth `worth` each, on the cells `on` of row i and, but for
  // the edges, of row i + 1.
  auto share = [&](int worth, int n, std::size_t i, unsigned on, bool twoRows = true) {
    byWorth[static_cast<std::size_t>(worth)] += n;
    if constexpr (kFootprint) {
      Rows& marks = fp->worth[static_cast<std::size_t>(worth - 1)];
      marks[i] |= on;
      if (twoRows)
        marks[i + 1] |= on;
    }
  };
  // A box is a run of two cells in both rows, the same two columns. Boxes in the same two
  // rows never touch, and a box chosen in the rows above takes both cells of its run.
  const Bits twoLeft = cells & (cells >> 1) & ~(cells << 1) & ~(cells >> 2);
  for (Bits m = twoLeft & (twoLeft >> kStride); m != 0; m &= m - 1) {
    const int b = LowestBit(m);
    const auto i = static_cast<std::size_t>(CellY(b)) + 1;
    const unsigned pair = 3u << CellX(b);
    if ((taken[i] & pair) != 0)
      continue;
    taken[i] |= pair;
    taken[i + 1] |= pair;
    share(4, 1, i, pair);
  }
  Rows cut{};  // cells that take room from the opponent: of guarded places and cutting ones
  const Bits guardedPlaces = leftOver & (spareCells << kStride) & (spareCells >> kStride);
  for (Bits m = guardedPlaces; m != 0; m &= m - 1) {
    const int b = LowestBit(m);
    const auto i = static_cast<std::size_t>(CellY(b)) + 1;
    const unsigned cell = 1u << CellX(b);
    const unsigned near = cell | (cell << 1) | (cell >> 1);
    if (((taken[i - 1] | taken[i] | taken[i + 1]) & near) != 0)
      continue;
    taken[i - 1] |= near;
    taken[i] |= near;
    taken[i + 1] |= near;
    ++c.guarded;
    if ((Cutting(a[i - 1], cut[i - 1]) & Cutting(a[i + 1], cut[i + 1]) & cell) != 0) {
      cut[i - 1] |= cell;
      cut[i + 1] |= cell;
      ++c.guardedCutting;
      if constexpr (kFootprint) {
        fp->guardedCutting[i - 1] |= cell;
        fp->guardedCutting[i + 1] |= cell;
      }
    }
    if constexpr (kFootprint) {
      fp->guarded[i - 1] |= cell;
      fp->guarded[i + 1] |= cell;
    }
  }
  // Pairs of rows that may still hold a placement, bit i for rows i and i + 1: those with
  // spare cells one above the other. A pair that has none left stays out.
  unsigned open = OccupiedRows(VerticalPairs(spareCells)) << kFirstRow;
  // Pair by pair of rows from the top, the half boxes, then the placements that cut both
  // rows, then those that cut one; each from the left, skipping the cells next to one chosen
  // before. (All pairs' placements that cut both rows before any that cut one made the
  // searches of the 8 by 8 boards 5-7% larger. Half boxes after the placements that cut both
  // rows are mostly taken by those, and the 8 by 8 search grows by 70%.)
  for (unsigned rows = open; rows != 0; rows &= rows - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(rows));
    unsigned top = taken[i];
    unsigned bottom = taken[i + 1];
    unsigned m = spare[i] & spare[i + 1] & ~top & ~bottom;
    if (m == 0) {
      open &= ~(1u << i);
      continue;
    }
    // Half boxes first, by the column on the open side: its neighbour on the shut side is
    // empty in both rows and the cell beyond is empty in neither. (The cells of boxes are
    // taken already.) A cell beyond the board counts as shut.
    const unsigned both = a[i] & a[i + 1];
    const unsigned shut = ~(a[i] | a[i + 1]);
    const unsigned shutRight = both & (both >> 1) & (shut >> 2);
    const unsigned shutLeft = both & (both << 1) & ((shut << 2) | 3u);
    for (unsigned h = (shutRight | shutLeft) & m; h != 0; h &= h - 1) {
      const unsigned cell = h & (~h + 1);
      const unsigned other = (shutRight & cell) != 0 ? cell << 1 : cell >> 1;
      if (((top | bottom) & (cell | other)) != 0)
        continue;
      const bool cutsTop = (Cutting(a[i], cut[i]) & cell) != 0;
      const bool cutsBottom = (Cutting(a[i + 1], cut[i + 1]) & cell) != 0;
      if (cutsTop)
        cut[i] |= cell;
      if (cutsBottom)
        cut[i + 1] |= cell;
      const unsigned near = cell | (cell << 1) | (cell >> 1);
      top |= near;
      bottom |= near;
      share(2 + (cutsTop ? 1 : 0) + (cutsBottom ? 1 : 0), 1, i, cell | other);
    }
    m = spare[i] & spare[i + 1] & ~top & ~bottom;
    unsigned cutsTop = Cutting(a[i], cut[i]);
    unsigned cutsBottom = Cutting(a[i + 1], cut[i + 1]);
    // (Made twice from one template: the choices inside fold away.)
    auto choose = [&]<bool twice>() {
      for (;;) {
        const unsigned fit = m & (twice ? cutsTop & cutsBottom : cutsTop | cutsBottom);
        if (fit == 0)
          break;
        const unsigned cell = fit & (~fit + 1);
        const bool onTop = (cutsTop & cell) != 0;
        if (twice || onTop) {
          cut[i] |= cell;
          cutsTop = Cutting(a[i], cut[i]);
        }
        if (twice || !onTop) {
          cut[i + 1] |= cell;
          cutsBottom = Cutting(a[i + 1], cut[i + 1]);
        }
        const unsigned near = cell | (cell << 1) | (cell >> 1);
        top |= near;
        bottom |= near;
        share(twice ? 3 : 2, 1, i, cell);
        m &= ~((cell << 2) - 1);  // the cells to its right, beyond its neighbour
      }
    };
    choose.template operator()<true>();
    m = spare[i] & spare[i + 1] & ~top & ~bottom;
    choose.template operator()<false>();
    taken[i] = top;
    taken[i + 1] = bottom;
    if ((spare[i] & spare[i + 1] & ~top & ~bottom) == 0)
      open &= ~(1u << i);
  }
  // Then the others: from the left, every cell that does not lie next to one chosen.
  for (unsigned rows = open; rows != 0; rows &= rows - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(rows));
    const unsigned chosen = t.alternate[spare[i] & spare[i + 1] & ~taken[i] & ~taken[i + 1]];
    const unsigned near = chosen | (chosen << 1) | (chosen >> 1);
    taken[i] |= near;
    taken[i + 1] |= near;
    share(1, t.cells[chosen], i, chosen);
  }
  // Last, the edges, on unsafe cells neither used nor next to one used in the row.
  for (Bits m = edges & ~BitsOf(taken); m != 0; m &= m - 1) {
    const int b = LowestBit(m);
    const auto i = static_cast<std::size_t>(CellY(b)) + 1;
    const unsigned cell = 1u << CellX(b);
    if ((taken[i] & cell) != 0 || (Cutting(a[i], cut[i]) & cell) == 0)
      continue;
    const unsigned near = cell | (cell << 1) | (cell >> 1);
    taken[i] |= near;
    share(1, 1, i, cell, false);
    cut[i] |= cell;
  }
  // A placement worth w counts in each of the first w layers.
  for (int w = 3; w >= 0; --w) {
    const auto n = static_cast<std::size_t>(w);
    c.layers[n] = byWorth[n + 1] + (w < 3 ? c.layers[n + 1] : 0);
  }
  return c;
}

// What a side with `safe` safe placements and the contested ones `c` is sure of, moving
// first or second, whatever the opponent does: the moves it makes and the pairs of room
// those take from the opponent, together. Beyond its safe placements the side makes one
// move for each guarded place, and takes a pair of room with each of those that cut. Boxes,
// half boxes and loose placements are worth moves made plus room taken: a box 4; a half box
// 2 and a loose placement 1, each 1 more for each row it cuts; an edge is worth 1. Taking
// always the one worth most while the opponent each time takes away the one worth most of
// the rest, the side gets the first, third, fifth and so on of them by worth (the second,
// fourth and so on when it moves second); counted in layers, half of those worth at least 1,
// half of those worth at least 2, and so on.
// (A count of placements side by side, of which one opponent move takes away at most two,
// decided hardly ever more and was dropped.)
//
// `behind`: the moves the opponent makes before the side's first; 0 when the side moves
// first, 1 when second.
int LayeredShare(const Contested& c, int behind) {
  // Of n placements taken turn about, the side gets those its turns come to.
  int share = 0;
  for (const int n : c.layers)
    share += std::max(n + 1 - behind, 0) / 2;
  return share;
}
// What the side is sure of when it moves second, as it does wherever this is asked.
int SureMoves(int safe, const Contested& c) {
  return safe + c.guarded + c.guardedCutting + LayeredShare(c, 1);
}

// The same when the opponent makes two moves in a row before the side's first. The one
// move more is answered by nothing: either it takes one more of the shared placements
// before the side gets to choose, or it covers the second cell next to a guarded place
// before the side has answered the first, so that the guarded place, worth a move and
// maybe a pair of room, is lost. The side keeps everything else as when moving second.
int SureMovesTwoBehind(int safe, const Contested& c) {
  const int guardedLost = c.guardedCutting > 0 ? 2 : (c.guarded > 0 ? 1 : 0);
  return safe + c.guarded + c.guardedCutting +
         std::min(LayeredShare(c, 2), LayeredShare(c, 1) - guardedLost);
}

// The rows of a side's frame in the opposite order: the same position upside down, in which
// the side places vertically still.
Rows UpsideDown(const Rows& a) {
  Rows r{};
  for (std::size_t i = kFirstRow; i <= kLastRow; ++i)
    r[i] = a[kFirstRow + kLastRow - i];
  return r;
}

// The count of the same position upside down: the counts choose from the top down, and
// upside down they often choose better (see Outlasts and RefutedApart).
template <bool kFootprint = false>
Contested ContestedUpsideDown(const Rows& a, Footprint* fp = nullptr) {
  const Rows rows = UpsideDown(a);
  return ContestedOf<kFootprint>(rows, BitsOf(rows), fp);
}

// Whether the side that places vertically in `a`, with `safe` safe placements, moving
// second, can make at least `room` moves whatever an opponent with room for `room`
// placements does: then the opponent runs out first. `cells`: the cells of `a` in one word.
bool Outlasts(const Rows& a, Bits cells, int safe, int room) {
  if (safe >= room)
    return true;
  const int sure = SureMoves(safe, ContestedOf(a, cells));
  if (sure >= room)
    return true;
  if (sure + 1 < room)
    return false;
  // The counts choose from the top down, pairing runs from the top and taking rows in turn
  // from the first; upside down they often choose better. The two differ by more than one
  // move too seldom to be worth the second count otherwise.
  return SureMoves(safe, ContestedUpsideDown(a)) >= room;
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

// The keys `h` of a frame, made with `keys`, after the placement on cells i and j of it.
Hashes AfterPlacement(Hashes h, int i, int j, const FrameKeys& keys) {
  for (int s = 0; s < 4; ++s)
    h[s] ^= keys[i][s] ^ keys[j][s];
  return h;
}

// Takes `cells` out of both frames and their keys, made with `ka` and `kb`.
void ForgetCells(Bits cells, Bits& a, Bits& b, Hashes& ha, Hashes& hb, const FrameKeys& ka,
                 const FrameKeys& kb) {
  a &= ~cells;
  for (; cells != 0; cells &= cells - 1) {
    const int i = LowestBit(cells);
    const int t = kKeys.transposed[i];
    b &= ~OneBit(t);
    for (int s = 0; s < 4; ++s) {
      ha[s] ^= ka[i][s];
      hb[s] ^= kb[t][s];
    }
  }
}

// Of the mover's placements `apart`, those that leave the opponent, moving second, sure of as
// many moves and pairs of room taken as the mover's room less one, by its count `c` with the
// footprint `fp`, less what each placement takes away (see RefutedApart). `spare`: by how
// much the count exceeds that room less one, which is what a placement may take away.
// `upsideDown`: the count was made of the opponent's frame upside down, in which row i of the
// frame is row kFirstRow + kLastRow - i.
Bits RefutedByFootprint(Bits apart, int spare, const Contested& c, const Footprint& fp,
                        bool upsideDown) {
  if (spare < 0)
    return 0;
  // Taking away a shared placement worth w takes one out of each of the first w layers of the
  // share, and the side moving second loses one move's worth in each layer it leaves odd.
  const std::array<int, 4>& layers = c.layers;
  std::array<int, 4> cost{};  // by worth - 1
  for (std::size_t w = 0; w < layers.size(); ++w) {
    const int lost = layers[w] > 0 && layers[w] % 2 == 0 ? 1 : 0;
    cost[w] = (w > 0 ? cost[w - 1] : 0) + lost;
  }
  // Row by row of the opponent's frame, the cells that keep a placement covering them from
  // being refuted, each marked one bit lower as well, so that the placement covering cells y
  // and y + 1 is kept exactly when bit y is set: the cells of shared placements that cost
  // more than the spare, and those of guarded places that do (1, or 2 where they cut) but
  // for cells of shared placements. (No placement of the mover touches two of the contested
  // placements.)
  std::array<unsigned, 4> dearMask{};
  for (std::size_t w = 0; w < dearMask.size(); ++w)
    dearMask[w] = cost[w] > spare ? ~0u : 0;
  const Rows& guardedRows = spare == 0 ? fp.guarded : fp.guardedCutting;
  const unsigned guardedMask = spare <= 1 ? ~0u : 0;
  Rows keeps{};
  auto upToo = [](unsigned cells) { return cells | (cells >> 1); };
  for (std::size_t r = kFirstRow; r <= kLastRow; ++r) {
    unsigned shared = 0;
    unsigned dear = 0;
    for (std::size_t w = 0; w < fp.worth.size(); ++w) {
      shared |= fp.worth[w][r];
      dear |= fp.worth[w][r] & dearMask[w];
    }
    const unsigned guarded = guardedRows[r] & guardedMask;
    keeps[r] = upToo(dear) | (upToo(guarded) & ~upToo(shared));
  }
  Bits refuted = 0;
  for (Bits m = apart; m != 0; m &= m - 1) {
    const int i = LowestBit(m);
    // p covers cells (x, y) and (x, y + 1) of the mover's frame, so cells y and y + 1 of row x
    // of the opponent's.
    auto row = static_cast<std::size_t>(CellX(i)) + 1;
    if (upsideDown)
      row = kFirstRow + kLastRow - row;
    if (((keeps[row] >> CellY(i)) & 1) == 0)
      refuted |= OneBit(i);
  }
  return refuted;
}

// Of the mover's placements `within`, those that the opponent's reply on cells `reply` and
// `reply + kStride` of its own frame refutes all at once, by the counts: after any of them
// and the reply, the mover loses. The views are of the position before both, `aloneA` holds,
// row by row, the cells of the mover's frame with no neighbour above and below, and
// `offset` is what the mover is ahead by in parts of the board left out of the views (see
// FixedSearch::Wins). Only placements that leave the reply's cells open are looked at. As
// every refuted placement loses, the search may leave them out along with the safe and the
// dominated ones: where the mover wins, a placement that is none of the three still wins.
//
// The counts are those of the position with the reply made, in which the mover, having made
// its placement p, is to move again. Whatever p is, it is one move more for the mover: the
// opponent is then two moves behind (see SureMovesTwoBehind) and must still be sure of as
// many moves and pairs of room taken as the mover's room there less the pair that p takes.
// (A placement that takes two pairs, from the middle of an even run, may cost the opponent
// the room that its cells in that run were counted to take; the count already weighs the one
// against the other, so the second pair is not credited.)
//
// Short of that, p is judged by what it touches. Moving second, the opponent is sure of its
// count less what p takes away: one of the shared placements (boxes, half boxes, loose
// placements and edges), whose worth in the turn-about share is known; or a guarded place,
// when p covers the cell above or below it, as the mover may cover the other one next, which
// takes away the guarded place's move and, where it cuts, its pair of room; or nothing, when
// p covers no cell of them. Whatever p takes from a column of the mover, the room that the
// opponent's cutting cells there take shrinks by at least one pair less than the mover's
// room there: the cells of p lie in one run of what the column leaves without those cells,
// and take a pair from it.
Bits RefutedApart(Bits within, const View& me, const View& them, const Rows& aloneA, int reply,
                  int offset = 0) {
  const auto x = static_cast<unsigned>(CellX(reply));
  const auto y = static_cast<unsigned>(CellY(reply));
  const OwnMoveChange change = ChangeOfOwnMove(them, aloneA, x, y);
  const View after = AfterOwnMove(them, change, x, y);
  const int myRoom = me.room + offset + change.theirRoom;
  Footprint fp;
  const Contested c = ContestedOf<true>(after.a, BitsOf(after.a), &fp);
  int sure = SureMovesTwoBehind(after.safe, c);
  // As in Outlasts, upside down the count often chooses better; it is made only where it can
  // make the difference, and at most once.
  Footprint upFp;
  std::optional<Contested> up;
  auto upsideDown = [&] {
    if (!up)
      up = ContestedUpsideDown<true>(after.a, &upFp);
    return *up;
  };
  if (sure == myRoom - 2)
    sure = std::max(sure, SureMovesTwoBehind(after.safe, upsideDown()));
  const Bits cells = OneBit(kKeys.transposed[reply]) | OneBit(kKeys.transposed[reply + kStride]);
  const Bits apart = within & ~(cells | (cells >> kStride));
  if (sure >= myRoom - 1)
    return apart;
  // What a placement may take away, by each count moving second.
  auto spareBy = [&](const Contested& count) {
    return SureMoves(after.safe, count) - (myRoom - 1);
  };
  const int spare = spareBy(c);
  Bits refuted = RefutedByFootprint(apart, spare, c, fp, false);
  // Upside down, the count places its contested placements elsewhere too, and refutes more:
  // the search of the empty 8 by 7 board visits a tenth fewer positions, that of the 8 by 8
  // board a seventh. It is made where the first count fell at most one short.
  if (const Bits left = apart & ~refuted; left != 0 && spare >= -1) {
    const Contested cu = upsideDown();
    refuted |= RefutedByFootprint(left, spareBy(cu), cu, upFp, true);
  }
  return refuted;
}

// Where several threads search the same position near the top of the tree, they share out
// its placements after the first: each claims the next one that no thread has taken yet.
// The claims are kept by position, two 64-bit words of one bit per placement; a position
// that finds no room in the table is not shared out.
class ClaimTable {
 public:
  // Positions up to this many placements from the start are shared out.
  static constexpr int kSharedPly = 3;

  // `taken`: claims that every position starts with, for a lone search that is to behave as
  // if another thread had claimed those placements and never finished them.
  explicit ClaimTable(std::uint64_t taken = 0) : slots_(kSize), taken_(taken) {}

  // The claims on the placements of position `key`, or null.
  std::uint64_t* ClaimsOf(std::uint64_t key) {
    key |= 1;  // an empty slot holds 0
    for (std::uint64_t probe = 0; probe < 8; ++probe) {
      Slot& slot = slots_[(key + probe) & (kSize - 1)];
      std::uint64_t expected = 0;
      if (std::atomic_ref<std::uint64_t>(slot.key).compare_exchange_strong(expected, key)) {
        if (taken_ != 0)  // only ever with a lone thread
          slot.claims[0] = slot.claims[1] = taken_;
        return slot.claims;
      }
      if (expected == key)
        return slot.claims;
    }
    return nullptr;
  }

  // Whether placement n was still free, and is now the caller's.
  static bool Claim(std::uint64_t* claims, int n) {
    const std::uint64_t bit = std::uint64_t{1} << (n % 64);
    return (std::atomic_ref<std::uint64_t>(claims[n / 64]).fetch_or(bit) & bit) == 0;
  }

 private:
  static constexpr std::size_t kSize = 4096;
  struct Slot {
    std::uint64_t key;
    std::uint64_t claims[2];
  };
  ZeroedTable<Slot> slots_;
  std::uint64_t taken_;
};

// Of the mover's placements `pairs` in `a`, where `alone` holds the cells without an empty
// horizontal neighbour, those that another one is at least as good as, leaving out one of
// any two that are as good as each other.
//
// A cell without an empty horizontal neighbour is the mover's alone: taking it off the
// board can only harm the mover. A cell without an empty vertical neighbour is the
// opponent's alone: taking it off can only help the mover. Now take the placement p on
// cells (x, y) and (x, y + 1) and the placement q one cell lower, on (x, y + 1) and
// (x, y + 2). When the cell above p is not empty, q leaves (x, y) to the opponent alone,
// so the position after q is no better for the mover than the one with (x, y) off the
// board as well; and when (x, y + 2) has no empty horizontal neighbour, that position is
// no better than the one after p, which only adds (x, y + 2), a cell of the mover's alone.
// So p is at least as good as q. The same holds upside down: q is at least as good as p
// when the cell below q is not empty and (x, y) has no empty horizontal neighbour. When
// both hold of a run of three cells, the lower placement is the one left out.
//
// Beside each other: take p on (x, y) and (x, y + 1) with no empty cell to the left of
// either, and r on (x + 1, y) and (x + 1, y + 1) with the cells above and below it not
// empty. After p, taking from the opponent every placement through the cells of r can
// only help the mover, and leaves them a pair of the mover's alone that touches nothing
// else: one move for the mover. After r, the cells of p are the mover's alone and make
// that move as well, and maybe others with the cells above and below them. So r is at
// least as good as p. The same holds mirrored left to right; of the two placements of a
// box shut in all round, the left one is the one left out.
Bits Dominated(Bits a, Bits pairs, Bits alone) {
  // The pairs with an empty cell above, none above that, and their lower cell alone.
  const Bits belowTop = pairs & (a << kStride) & ~(a << (2 * kStride)) & (alone >> kStride);
  // The pairs with an empty cell below, none below that, and their upper cell alone,
  // unless the pair below is left out itself.
  const Bits aboveBottom =
      pairs & (a >> (2 * kStride)) & ~(a >> (3 * kStride)) & alone & ~(belowTop >> kStride);
  // The pairs with no empty cell to their left, beside a pair shut in above and below; and
  // mirrored, unless the pair beside is left out itself.
  const Bits besideRight = pairs & (pairs >> 1) & ~(a << 1) & ~(a >> (kStride - 1)) &
                           ~(a << (kStride - 1)) & ~(a >> (2 * kStride + 1));
  const Bits besideLeft = pairs & (pairs << 1) & ~(a >> 1) & ~(a >> (kStride + 1)) &
                          ~(a << (kStride + 1)) & ~(a >> (2 * kStride - 1)) & ~(besideRight << 1);
  return belowTop | aboveBottom | besideRight | besideLeft;
}

// How many safe placements short of the opponent's room a placement may leave the mover
// and still have the search ask at once whether it settles the position (see Wins). Beyond
// the safe placements the counts credit boxes, half boxes and the rest, which settle
// placements far short often enough: the search of the 8 by 8 board takes 2% more
// instructions with 8 and 1% more with 10, and asking about every placement 1% more.
constexpr int kLongShot = 12;
// The same for the counts asked before the placements are put in order, those after the
// killers and the opponent's count in the position itself: with 10, the search of the 8 by
// 8 board takes 5% more instructions, with 14 or 16 1-2% more (each with kLongShot 10).
constexpr int kPositionLongShot = 12;
// How many placements, first in the search order, the search asks at once whether they
// settle the position. Since likely lost positions are refuted by whole groups of placements
// (see RefutedApart), three need 2-8% fewer instructions than six on the empty 8 by 7 and
// 8 by 8 boards, for 1-3% more positions; two or one need more again.
constexpr int kPlacementsAsked = 3;

// On cache lines of its own (see SearchBudget): the searches of two threads may lie side by
// side, and each writes its killers all the time.
class alignas(64) FixedSearch {
 public:
  // Threads that search the same tree, sharing the table of solved positions, share out the
  // placements of the positions near the top through `claims` (null for a lone search).
  FixedSearch(SearchBudget& budget, TranspositionTable& table, const SearchKeys& keys,
              ClaimTable* claims = nullptr)
      : budget_(budget), table_(table), keys_(keys), claims_(claims) {}

  int rootMove_ = -1;  // the winning placement found at the root, if the search named one

  // Whether the mover, placing vertically in `a`, wins; `b` is `a` transposed, and `ha`,
  // `hb` their keys. `ply`: how many placements the position lies from the start, in whose
  // mover's frame `a` lies when that is even, and `b` when it is odd. `asked`: the position
  // before has asked already whether the opponent outlasts the mover (and it does not).
  // `likelyLost`: the position comes from the first placement tried in a position not likely
  // lost itself; as that placement usually wins, this one is usually lost, and the tests that
  // can only show a win, the counts after the killers and after the first placements in
  // order, are left out (the search still finds a win if there is one). `offset`: how many
  // moves the mover is ahead by in parts of the board already left out of `a` (see below);
  // `placed`: the cells of the placement just made, all cells where none is known.
  // Meaningless once the budget has expired.
  bool Wins(Bits a, Bits b, Hashes ha, Hashes hb, int ply = 0, bool asked = false,
            bool likelyLost = false, int offset = 0, Bits placed = ~Bits{0}) {
    if (budget_.Tick())
      return false;
    const FrameKeys& keysA = keys_[static_cast<std::size_t>(ply & 1)];
    const FrameKeys& keysB = keys_[static_cast<std::size_t>(~ply & 1)];
    // A part of the board where only one side can ever place, a line of cells that no cell of
    // the other kind touches, is worth as many moves to that side as pairs fit into it,
    // whatever happens elsewhere: nothing there ever changes but by that side's own moves,
    // which are safe (and a cell without neighbours is worth nothing). So the part is left
    // out of the position and its worth carried in `offset`, which the counts add to the
    // mover's side. Positions that differ only in such parts, and not in what they are worth
    // together, share one table entry. As the position before had none left, a new one can
    // only lie next to the placement just made.
    if (MayBeOneSided(a, placed)) {
      const Bits mine = OneSided(a, kStride);
      if (const Bits theirs = OneSided(a, 1); (mine | theirs) != 0) {
        offset += PairsAlong(mine, kStride) - PairsAlong(theirs, 1);
        ForgetCells(mine | theirs, a, b, ha, hb, keysA, keysB);
      }
    }
    const Bits moves = VerticalPairs(a);
    // Left without placements of its own, the mover has only those left out, and wins when
    // they outnumber every placement the opponent can make.
    if (moves == 0)
      return offset > PairsAlong(a, 1);
    // The table answers nearly half the positions, so it is asked before anything is
    // counted. The position before has mostly loaded the entry already (see below).
    const std::uint64_t key = CanonicalKey(ha) ^ OffsetKey(offset);
    if (const int known = table_.Find(key); known >= 0)
      return known != 0;
    // The opponent's view swaps the two frames.
    const Rows rowsA = RowsOf(a);
    const Rows rowsB = RowsOf(b);
    const Rows aloneA = AloneRowsOf(rowsA);
    const Rows aloneB = AloneRowsOf(rowsB);
    const View me = ViewOf(rowsA, rowsB, aloneB);
    const View them = ViewOf(rowsB, rowsA, aloneA);
    if (me.safe + offset > them.room)
      return true;
    const Bits alone = WithoutHorizontalNeighbour(a);
    const Bits candidates = moves & ~VerticalPairs(alone) & ~Dominated(a, moves, alone);
    // Left without candidates, every placement is safe, and the test above has decided. (A
    // placement left out as dominated leaves one that is neither safe nor left out.)
    if (candidates == 0)
      return false;

    // Left unset: only the first `count` entries of `ranked`, and the entries of the
    // placements in it, are ever read.
    // The placements queued for the search, each as 128 times its score (see countAfter) plus
    // 127 less the placement: the larger the entry, the sooner the placement, and of two with
    // the same score the lower cell first. They are put in order only as far as the search
    // reads them (see `order`): most positions read only the first few.
    std::array<int, kCellBits> ranked;     // a 9 by 9 board has 72 placements each way
    std::array<int, kCellBits> safeAfter;  // by placement: the mover's safe placements after it
    std::array<int, kCellBits> roomAfter;  // and the opponent's room
    int count = 0;
    // Whether the opponent, to move after placement i, loses by the counts. Each placement
    // is asked once at most (the position after it is told so, see `asked`). (Looking the
    // replies up in the table as well cost more than it saved.)
    Bits askedCells = 0;
    auto settles = [&](int i, int safe, int theirRoom) {
      if (HasBit(askedCells, i))
        return false;
      askedCells |= OneBit(i);
      Rows after = me.a;
      const unsigned cell = 1u << CellX(i);
      const auto y = static_cast<std::size_t>(CellY(i));
      after[y + 1] &= ~cell;
      after[y + 2] &= ~cell;
      return Outlasts(after, a & ~(OneBit(i) | OneBit(i + kStride)), safe + offset, theirRoom);
    };
    // Works out the counts of the position after placement i, keeps those that `settles`
    // needs, and gives the placement's place in the search order: the higher the sooner.
    auto countAfter = [&](int i) {
      const auto x = static_cast<std::size_t>(CellX(i));
      const auto y = static_cast<std::size_t>(CellY(i));
      const OwnMoveChange change = ChangeOfOwnMove(me, aloneB, x, y);
      const int mySafeAfter = me.safe + change.safe;
      const int myRoomAfter = me.room + change.room;
      const int theirRoomAfter = them.room + change.theirRoom;
      safeAfter[static_cast<std::size_t>(i)] = mySafeAfter;
      roomAfter[static_cast<std::size_t>(i)] = theirRoomAfter;
      // The mover's safe placements and the room left to each side, weighed alike; ties keep
      // the order of the cells, from the top left. (Weighing the safe placements four times
      // the room and taking off four times the opponent's safe placements made the search of
      // the empty 8 by 7 board 29% larger, and those of the 8 by 8 boards 3%; without the
      // safe placements the empty 8 by 8 board takes 750 times as many positions.
      // Breaking ties by where placements won elsewhere in the search, or by how close they
      // lie to occupied cells, or putting first the placements that leave the opponent the
      // fewest replies, made the searches of empty rectangles larger by a third and more.)
      return mySafeAfter + myRoomAfter - theirRoomAfter;
    };
    auto queue = [&](int i) {
      ranked[static_cast<std::size_t>(count++)] = countAfter(i) * 128 + 127 - i;
    };
    auto placementOf = [](int entry) { return 127 - (entry & 127); };
    // The placement n-th in the search order, counted from 0.
    int sorted = 0;  // the entries of `ranked` before this one are in order
    auto order = [&](int n) {
      for (; sorted <= n; ++sorted) {
        auto first = ranked.begin() + sorted;
        std::iter_swap(first, std::max_element(first, ranked.begin() + count));
      }
      return placementOf(ranked[static_cast<std::size_t>(n)]);
    };
    // The placements that last won at this depth often win here too, and trying them first
    // spares working out all the others. Not at the root, whose answer stays the same.
    Killers& killers = killers_[static_cast<std::size_t>(ply)];
    int won = -1;
    for (std::size_t n = 0; ply > 0 && !likelyLost && won < 0 && n < killers.size(); ++n) {
      const int k = killers[n];
      if (k < 0 || !HasBit(candidates, k))
        continue;
      countAfter(k);
      const auto i = static_cast<std::size_t>(k);
      if (roomAfter[i] - safeAfter[i] - offset <= kPositionLongShot &&
          settles(k, safeAfter[i], roomAfter[i]))
        won = k;
    }
    // Then whether the opponent outlasts the mover, unless the position before has asked.
    // What this settles goes into the table: a count costs more than the entry, whose memory
    // is at hand by now, and the position comes up again through other orders of the same
    // placements. (Whether the mover outlasts the opponent is not asked: where no killer
    // wins, that count hardly ever settled a position that the placements asked below did
    // not, and it cost one count in twenty.)
    if (won < 0 && !asked && me.room + offset - them.safe <= kPositionLongShot &&
        Outlasts(them.a, b, them.safe - offset, me.room)) {
      table_.Store(key, false, 0);
      return false;
    }
    // In a position likely lost, the opponent's killers one depth down are asked whether they
    // refute whole groups of placements at once; only the placements left are searched.
    Bits searched = candidates;
    Bits testedReplies = 0;
    if (won < 0 && likelyLost) {
      searched = NotRefutedApart(candidates, b, me, them, aloneA, offset, ply, testedReplies);
      if (searched == 0) {
        table_.Store(key, false, 0);
        return false;
      }
    }
    // Then the placements in the search order, the first few of them: those further down
    // hardly ever settle the position. The count costs about as much as a position, and for a
    // placement that leaves the mover many safe placements short it hardly ever settles
    // anything either. The placements not asked are left to the positions after them, which
    // ask only if the search gets there. In a position likely lost the placements are only
    // put in order.
    for (Bits m = searched; won < 0 && m != 0; m &= m - 1)
      queue(LowestBit(m));
    for (int n = 0; won < 0 && !likelyLost && n < std::min(count, kPlacementsAsked); ++n) {
      const int placement = order(n);
      const auto i = static_cast<std::size_t>(placement);
      if (roomAfter[i] - safeAfter[i] - offset <= kLongShot &&
          settles(placement, safeAfter[i], roomAfter[i]))
        won = placement;
    }
    if (won >= 0) {
      // The opponent, to move, loses.
      table_.Store(key, true, 0);
      Remember(killers, won);
      if (ply == 0)
        rootMove_ = won;
      return true;
    }

    const std::int64_t before = budget_.Nodes();
    // The table entries of the positions after each placement are loaded all together.
    for (int n = 0; n < count; ++n) {
      const int i = placementOf(ranked[static_cast<std::size_t>(n)]);
      table_.Prefetch(CanonicalKey(AfterPlacement(hb, kKeys.transposed[i],
                                                  kKeys.transposed[i + kStride], keysB)) ^
                      OffsetKey(-offset));
    }
    // Every thread tries the first placement, which wins most often; the others are shared
    // out. A thread left without placements to claim then goes over the ones the others
    // claimed, whose outcomes are by then mostly in the table, and helps with the rest.
    std::uint64_t* claims = claims_ != nullptr && ply <= ClaimTable::kSharedPly && count > 1
                                ? claims_->ClaimsOf(key)
                                : nullptr;
    Bits tried = 0;  // bit n: placement n was tried by this thread
    for (int pass = 0; pass < (claims != nullptr ? 2 : 1); ++pass) {
      for (int n = 0; n < count; ++n) {
        const int i = order(n);
        if (!HasBit(searched, i))
          continue;
        if (claims != nullptr) {
          if (HasBit(tried, n) || (pass == 0 && n > 0 && !ClaimTable::Claim(claims, n)))
            continue;
          tried |= OneBit(n);
        }
        const int j = i + kStride;
        const int ti = kKeys.transposed[i];
        const int tj = kKeys.transposed[j];
        const bool replyWins =
            Wins(b & ~(OneBit(ti) | OneBit(tj)), a & ~(OneBit(i) | OneBit(j)),
                 AfterPlacement(hb, ti, tj, keysB), AfterPlacement(ha, i, j, keysA), ply + 1,
                 HasBit(askedCells, i), !likelyLost && n == 0, -offset, OneBit(ti) | OneBit(tj));
        if (budget_.Expired())
          return false;
        // The placement's refutation is now the first killer one depth down, and it may
        // refute more of the placements still to search.
        if (replyWins && likelyLost) {
          searched = NotRefutedApart(searched, b, me, them, aloneA, offset, ply, testedReplies);
          if (searched == 0)
            break;
        }
        if (!replyWins) {
          table_.Store(key, true, WorkOf(budget_.Nodes() - before));
          Remember(killers, i);
          if (ply == 0)
            rootMove_ = i;
          return true;
        }
      }
    }
    table_.Store(key, false, WorkOf(budget_.Nodes() - before));
    return false;
  }

 private:
  // Of the mover's placements `within`, those that the opponent's killers one depth down,
  // seen as replies here (see RefutedApart), do not refute all at once. The position's
  // frames are `a` (through the views and `aloneA`, its cells with no neighbour above and
  // below) and `b`, with the mover `offset` moves ahead in the parts left out. `tested` holds
  // the killers already asked in this position, which are not asked again.
  Bits NotRefutedApart(Bits within, Bits b, const View& me, const View& them, const Rows& aloneA,
                       int offset, int ply, Bits& tested) const {
    for (const int k : killers_[static_cast<std::size_t>(ply + 1)]) {
      // The killer is a placement of the opponent's frame, on cells k and k + kStride of `b`.
      if (k < 0 || HasBit(tested, k))
        continue;
      tested |= OneBit(k);
      if (HasBit(b, k) && HasBit(b, k + kStride))
        within &= ~RefutedApart(within, me, them, aloneA, k, offset);
      if (within == 0)
        break;
    }
    return within;
  }

  SearchBudget& budget_;
  TranspositionTable& table_;
  const SearchKeys& keys_;
  ClaimTable* claims_;
  // The placements that last won, by depth, the latest first; -1 for none. Four of them
  // spared more counts than one, two or three; six cost more counts again.
  using Killers = std::array<int, 4>;
  std::array<Killers, kCellBits / 2 + 1> killers_ = MakeKillers();

  static std::array<Killers, kCellBits / 2 + 1> MakeKillers() {
    std::array<Killers, kCellBits / 2 + 1> k{};
    for (Killers& at : k)
      at.fill(-1);
    return k;
  }

  // Puts `won` first, moving the killers before it down one place, or the last out.
  static void Remember(Killers& killers, int won) {
    std::size_t n = 0;
    while (n + 1 < killers.size() && killers[n] != won)
      ++n;
    for (; n > 0; --n)
      killers[n] = killers[n - 1];
    killers[0] = won;
  }
};

}  // namespace

Bits RefutedAtOnce(Bits empty, int replyCell) {
  const Bits b = Transpose(empty);
  const Rows rowsA = RowsOf(empty);
  const Rows rowsB = RowsOf(b);
  const Rows aloneA = AloneRowsOf(rowsA);
  const View me = ViewOf(rowsA, rowsB, AloneRowsOf(rowsB));
  const View them = ViewOf(rowsB, rowsA, aloneA);
  return RefutedApart(VerticalPairs(empty), me, them, aloneA, kKeys.transposed[replyCell]);
}

std::uint64_t PositionKey(Bits start, Bits position) {
  return CanonicalKey(HashOf(position, FrameKeys(start)));
}

CoreAnswer SolveFixedRule(Bits empty, bool verticalToMove, SearchBudget& budget,
                          const SearchOptions& options) {
  const Bits a = verticalToMove ? empty : Transpose(empty);
  const Bits b = Transpose(a);
  // The table grows with the board, to 16 million buckets for 81 cells. One much larger than
  // the search needs spreads the entries it reads over more memory: the 8 by 8 boards take
  // 3-8% longer with 4 million buckets than with 1 million, for 0.5% fewer positions.
  // On the empty 9 by 9 board about 40% of the time per position goes to reading this table
  // (a 1 MB table takes 45% less time per position). A second table of 4 to 32 MB, in the
  // processor's cache, for the positions of up to 36 to 60 empty cells took 6-12% less time
  // per position but searched 4-9% more of them, and the whole search was no faster.
  constexpr int kSmallestBits = 10;
  const int preferred = std::clamp(PopCount(empty) / 4 + 4, kSmallestBits, 24);
  const std::size_t bound = options.tableBytes > 0
                                ? options.tableBytes
                                : TableMemoryBound(TranspositionTable::BytesAt(preferred));
  int bits = FittingTableBits(preferred, kSmallestBits, bound, TranspositionTable::BytesAt);
  std::optional<TranspositionTable> tableSlot;
  for (;; --bits) {
    try {
      tableSlot.emplace(bits);
      break;
    } catch (const std::bad_alloc&) {
      if (bits == kSmallestBits)
        throw TablesRefused(TranspositionTable::BytesAt(bits));
    }
  }
  TranspositionTable& table = *tableSlot;
  // A second thread pays only on positions that take a while.
  const bool helperRuns = !options.claimedElsewhere && PopCount(empty) >= options.helperCells &&
                          std::thread::hardware_concurrency() > 1;
  std::optional<ClaimTable> claims;
  if (options.claimedElsewhere)
    claims.emplace(0xAAAAAAAAAAAAAAAAull);
  else if (helperRuns)
    claims.emplace();
  const SearchKeys keys{FrameKeys(a), FrameKeys(b)};
  FixedSearch search(budget, table, keys, claims ? &*claims : nullptr);
  CoreAnswer answer;
  answer.tableBytes = TranspositionTable::BytesAt(bits);
  std::atomic<bool> done = false;
  SearchBudget helperBudget(budget.Limit(), &done, 0, budget.Progress());
  // A helper that fails, or that cannot be started, leaves its claimed placements to the
  // main search, which goes over them in its second pass.
  std::optional<HelperThread> helper;
  if (helperRuns) {
    helper.emplace(done, [&] {
      FixedSearch(helperBudget, table, keys, &*claims)
          .Wins(a, b, HashOf(a, keys[0]), HashOf(b, keys[1]));
    });
  }
  const bool wins = search.Wins(a, b, HashOf(a, keys[0]), HashOf(b, keys[1]));
  done = true;
  if (helper)
    helper->Join();
  budget.AddNodes(helperBudget.Nodes());
  if (budget.Expired())
    return answer;
  if (!wins) {
    answer.outcome = Outcome::kMoverLoses;
    return answer;
  }
  if (search.rootMove_ >= 0) {
    answer.outcome = Outcome::kMoverWins;
    answer.moveVertical = verticalToMove;
    answer.moveCell = verticalToMove ? search.rootMove_ : kKeys.transposed[search.rootMove_];
    return answer;
  }
  // The counts found the win without naming a placement, and then a safe one may be the
  // only one that keeps it, so all are tried.
  const Bits safe = VerticalPairs(WithoutHorizontalNeighbour(a));
  const Bits moves = VerticalPairs(a);
  for (const Bits group : {moves & ~safe, moves & safe}) {
    for (Bits m = group; m != 0; m &= m - 1) {
      const int i = LowestBit(m);
      const int j = i + kStride;
      const Bits na = a & ~(OneBit(i) | OneBit(j));
      const Bits nb = b & ~(OneBit(kKeys.transposed[i]) | OneBit(kKeys.transposed[j]));
      const bool replyWins = search.Wins(nb, na, HashOf(nb, keys[1]), HashOf(na, keys[0]), 1);
      if (budget.Expired())
        return answer;
      if (!replyWins) {
        answer.outcome = Outcome::kMoverWins;
        answer.moveVertical = verticalToMove;
        answer.moveCell = verticalToMove ? i : kKeys.transposed[i];
        return answer;
      }
    }
  }
  return answer;  // unreachable for a sound search: a won position has a winning placement
}

}  // namespace tatayoko::solver
