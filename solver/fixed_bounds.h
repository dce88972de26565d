// Fixed rule: how many moves a side is sure of whatever the opponent does, counted from its
// safe placements and those that the opponent can take away only one at a time.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>

#include "solver/bitboard.h"
#include "solver/fixed_rows.h"

namespace tatayoko::solver::fixed_rule {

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

// Where the contested placements found by ContestedOf lie, for a caller that asks which of
// the opponent's placements touch which of them.
struct Footprint {
  std::array<Rows, 4> worth{};  // the cells of boxes, half boxes, loose placements and edges,
                                // by worth - 1
  Rows guarded{};               // the cells above and below guarded places
  Rows guardedCutting{};        // those of guarded places that cut
};

// The cells that a side's safe placements leave over for the contested ones, worked out for
// the whole board at once from the runs of safe cells in the columns.
struct SpareCells {
  Bits leftOver = 0;  // safe cells that the pairs taken from the top of each run leave over
  Bits cells = 0;     // those and the unsafe cells
  Rows rows{};        // the same, by row
  Bits edges = 0;     // unsafe cells next to the paired end of a run
};

inline SpareCells SpareCellsOf(Bits cells) {
  const Bits safe = WithoutHorizontalNeighbour(cells);  // those the opponent can never cover
  const Bits runTops = safe & ~(safe << kStride);
  const Bits oddInRun = OddInRuns(safe, kStride);
  // Pairs are taken from the top, so those cells are paired with the one below where the run
  // goes on, and a run of odd length leaves its last cell over.
  const Bits pairedDown = oddInRun & (safe >> kStride);
  const Bits pairedUp = pairedDown << kStride;
  SpareCells s;
  s.leftOver = safe & ~pairedDown & ~pairedUp;
  // An odd run of three or more with no empty cell below and an empty one above leaves its
  // first cell over instead of its last: that one makes a placement with the one above.
  if (const Bits shutIn = s.leftOver & (safe << kStride) & ~(cells >> kStride); shutIn != 0) {
    const Bits tops = AlongColumns(shutIn, safe, true) & runTops & (cells << kStride);
    s.leftOver = (s.leftOver & ~(shutIn & AlongColumns(tops, safe, false))) | tops;
  }
  s.cells = (cells & ~safe) | s.leftOver;
  s.rows = RowsOf(s.cells);
  // A run's first cell is paired with the one below, and its last with the one above exactly
  // when the run is even: the unsafe cells next to those ends make the edges.
  s.edges = ((pairedDown >> kStride) | (pairedUp << kStride)) & cells & ~safe;
  return s;
}

// The count of the contested placements of the side that places vertically in `a`, made in
// the steps of ContestedOf, in their order; where kFootprint, it also marks in `fp` where they
// lie. (Each step always inline: the count is made at most positions, and its rows are
// kept in registers only where the steps share one body.)
template <bool kFootprint>
class ContestedCount {
 public:
  ContestedCount(const Rows& a, Bits cells, Footprint* fp)
      : a_(a), fp_(fp), spare_(SpareCellsOf(cells)) {}

  // A box is a run of two cells in both rows, the same two columns. Boxes in the same two
  // rows never touch, and a box chosen in the rows above takes both cells of its run.
  [[gnu::always_inline]] void Boxes(Bits cells) {
    const Bits twoLeft = cells & (cells >> 1) & ~(cells << 1) & ~(cells >> 2);
    for (Bits m = twoLeft & (twoLeft >> kStride); m != 0; m &= m - 1) {
      const int b = LowestBit(m);
      const auto i = static_cast<std::size_t>(CellY(b)) + 1;
      const unsigned pair = 3u << CellX(b);
      if ((taken_[i] & pair) != 0)
        continue;
      taken_[i] |= pair;
      taken_[i + 1] |= pair;
      Share(4, 1, i, pair);
    }
  }

  [[gnu::always_inline]] void GuardedPlaces() {
    const Bits guardedPlaces =
        spare_.leftOver & (spare_.cells << kStride) & (spare_.cells >> kStride);
    for (Bits m = guardedPlaces; m != 0; m &= m - 1) {
      const int b = LowestBit(m);
      const auto i = static_cast<std::size_t>(CellY(b)) + 1;
      const unsigned cell = 1u << CellX(b);
      const unsigned near = cell | (cell << 1) | (cell >> 1);
      if (((taken_[i - 1] | taken_[i] | taken_[i + 1]) & near) != 0)
        continue;
      taken_[i - 1] |= near;
      taken_[i] |= near;
      taken_[i + 1] |= near;
      ++c_.guarded;
      if ((Cutting(a_[i - 1], cut_[i - 1]) & Cutting(a_[i + 1], cut_[i + 1]) & cell) != 0) {
        cut_[i - 1] |= cell;
        cut_[i + 1] |= cell;
        ++c_.guardedCutting;
        if constexpr (kFootprint) {
          fp_->guardedCutting[i - 1] |= cell;
          fp_->guardedCutting[i + 1] |= cell;
        }
      }
      if constexpr (kFootprint) {
        fp_->guarded[i - 1] |= cell;
        fp_->guarded[i + 1] |= cell;
      }
    }
  }

  // Pair by pair of rows from the top, the half boxes, then the placements that cut both
  // rows, then those that cut one; each from the left, skipping the cells next to one chosen
  // before. (All pairs' placements that cut both rows before any that cut one made the
  // searches of the 8 by 8 boards 5-7% larger. Half boxes after the placements that cut both
  // rows are mostly taken by those, and the 8 by 8 search grows by 70%.) Pairs of rows that
  // may still hold a placement are kept in `open_`, bit i for rows i and i + 1: those with
  // spare cells one above the other. A pair that has none left stays out.
  [[gnu::always_inline]] void CuttingPlacements() {
    open_ = OccupiedRows(VerticalPairs(spare_.cells)) << kFirstRow;
    const Rows& spare = spare_.rows;
    for (unsigned rows = open_; rows != 0; rows &= rows - 1) {
      const auto i = static_cast<std::size_t>(std::countr_zero(rows));
      unsigned top = taken_[i];
      unsigned bottom = taken_[i + 1];
      if ((spare[i] & spare[i + 1] & ~top & ~bottom) == 0) {
        open_ &= ~(1u << i);
        continue;
      }
      HalfBoxes(i, top, bottom);
      unsigned m = spare[i] & spare[i + 1] & ~top & ~bottom;
      unsigned cutsTop = Cutting(a_[i], cut_[i]);
      unsigned cutsBottom = Cutting(a_[i + 1], cut_[i + 1]);
      Choose<true>(i, m, top, bottom, cutsTop, cutsBottom);
      m = spare[i] & spare[i + 1] & ~top & ~bottom;
      Choose<false>(i, m, top, bottom, cutsTop, cutsBottom);
      taken_[i] = top;
      taken_[i + 1] = bottom;
      if ((spare[i] & spare[i + 1] & ~top & ~bottom) == 0)
        open_ &= ~(1u << i);
    }
  }

  // Then the others: from the left, every cell that does not lie next to one chosen.
  [[gnu::always_inline]] void LoosePlacements() {
    const RowTables& t = kRowTables;
    const Rows& spare = spare_.rows;
    for (unsigned rows = open_; rows != 0; rows &= rows - 1) {
      const auto i = static_cast<std::size_t>(std::countr_zero(rows));
      const unsigned chosen = t.alternate[spare[i] & spare[i + 1] & ~taken_[i] & ~taken_[i + 1]];
      const unsigned near = chosen | (chosen << 1) | (chosen >> 1);
      taken_[i] |= near;
      taken_[i + 1] |= near;
      Share(1, t.cells[chosen], i, chosen);
    }
  }

  // Last, the edges, on unsafe cells neither used nor next to one used in the row.
  [[gnu::always_inline]] void Edges() {
    for (Bits m = spare_.edges & ~BitsOf(taken_); m != 0; m &= m - 1) {
      const int b = LowestBit(m);
      const auto i = static_cast<std::size_t>(CellY(b)) + 1;
      const unsigned cell = 1u << CellX(b);
      if ((taken_[i] & cell) != 0 || (Cutting(a_[i], cut_[i]) & cell) == 0)
        continue;
      const unsigned near = cell | (cell << 1) | (cell >> 1);
      taken_[i] |= near;
      Share(1, 1, i, cell, false);
      cut_[i] |= cell;
    }
  }

  // A placement worth w counts in each of the first w layers.
  [[gnu::always_inline]] Contested Result() {
    for (int w = 3; w >= 0; --w) {
      const auto n = static_cast<std::size_t>(w);
      c_.layers[n] = byWorth_[n + 1] + (w < 3 ? c_.layers[n + 1] : 0);
    }
    return c_;
  }

 private:
  // Counts `n` shared placements worth `worth` each, on the cells `on` of row i and, but for
  // the edges, of row i + 1.
  [[gnu::always_inline]] void Share(int worth, int n, std::size_t i, unsigned on,
                                    bool twoRows = true) {
    byWorth_[static_cast<std::size_t>(worth)] += n;
    if constexpr (kFootprint) {
      Rows& marks = fp_->worth[static_cast<std::size_t>(worth - 1)];
      marks[i] |= on;
      if (twoRows)
        marks[i + 1] |= on;
    }
  }

  // The half boxes of rows i and i + 1, by the column on the open side: its neighbour on the
  // shut side is empty in both rows and the cell beyond is empty in neither. (The cells of
  // boxes are taken already.) A cell beyond the board counts as shut.
  [[gnu::always_inline]] void HalfBoxes(std::size_t i, unsigned& top, unsigned& bottom) {
    const unsigned m = spare_.rows[i] & spare_.rows[i + 1] & ~top & ~bottom;
    const unsigned both = a_[i] & a_[i + 1];
    const unsigned shut = ~(a_[i] | a_[i + 1]);
    const unsigned shutRight = both & (both >> 1) & (shut >> 2);
    const unsigned shutLeft = both & (both << 1) & ((shut << 2) | 3u);
    for (unsigned h = (shutRight | shutLeft) & m; h != 0; h &= h - 1) {
      const unsigned cell = h & (~h + 1);
      const unsigned other = (shutRight & cell) != 0 ? cell << 1 : cell >> 1;
      if (((top | bottom) & (cell | other)) != 0)
        continue;
      const bool cutsTop = (Cutting(a_[i], cut_[i]) & cell) != 0;
      const bool cutsBottom = (Cutting(a_[i + 1], cut_[i + 1]) & cell) != 0;
      if (cutsTop)
        cut_[i] |= cell;
      if (cutsBottom)
        cut_[i + 1] |= cell;
      const unsigned near = cell | (cell << 1) | (cell >> 1);
      top |= near;
      bottom |= near;
      Share(2 + (cutsTop ? 1 : 0) + (cutsBottom ? 1 : 0), 1, i, cell | other);
    }
  }

  // The placements of rows i and i + 1 among the cells `m` that cut both rows (kTwice) or
  // either; `cutsTop` and `cutsBottom` follow what each choice cuts. (A template: the choices
  // inside fold away.)
  template <bool kTwice>
  [[gnu::always_inline]] void Choose(std::size_t i, unsigned m, unsigned& top, unsigned& bottom,
                                     unsigned& cutsTop, unsigned& cutsBottom) {
    for (;;) {
      const unsigned fit = m & (kTwice ? cutsTop & cutsBottom : cutsTop | cutsBottom);
      if (fit == 0)
        break;
      const unsigned cell = fit & (~fit + 1);
      const bool onTop = (cutsTop & cell) != 0;
      if (kTwice || onTop) {
        cut_[i] |= cell;
        cutsTop = Cutting(a_[i], cut_[i]);
      }
      if (kTwice || !onTop) {
        cut_[i + 1] |= cell;
        cutsBottom = Cutting(a_[i + 1], cut_[i + 1]);
      }
      const unsigned near = cell | (cell << 1) | (cell >> 1);
      top |= near;
      bottom |= near;
      Share(kTwice ? 3 : 2, 1, i, cell);
      m &= ~((cell << 2) - 1);  // the cells to its right, beyond its neighbour
    }
  }

  const Rows& a_;
  Footprint* fp_;
  const SpareCells spare_;
  Contested c_;
  Rows taken_{};  // cells used, with their neighbours in the row
  Rows cut_{};    // cells that take room from the opponent: of guarded places and cutting ones
  std::array<int, 5> byWorth_{};  // how many shared placements are worth 1, 2, 3 and 4
  unsigned open_ = 0;
};

// The count of the side that places vertically in `a`, whose cells, in one word, are `cells`;
// where kFootprint, it also marks in `fp` where its contested placements lie. (Made twice
// from one template: the count without the footprint, which most callers want, does not test
// for it at every placement it chooses.)
template <bool kFootprint = false>
Contested ContestedOf(const Rows& a, Bits cells, Footprint* fp = nullptr) {
  ContestedCount<kFootprint> count(a, cells, fp);
  count.Boxes(cells);
  count.GuardedPlaces();
  count.CuttingPlacements();
  count.LoosePlacements();
  count.Edges();
  return count.Result();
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
inline int LayeredShare(const Contested& c, int behind) {
  // Of n placements taken turn about, the side gets those its turns come to.
  int share = 0;
  for (const int n : c.layers)
    share += std::max(n + 1 - behind, 0) / 2;
  return share;
}
// What the side is sure of when it moves second, as it does wherever this is asked.
inline int SureMoves(int safe, const Contested& c) {
  return safe + c.guarded + c.guardedCutting + LayeredShare(c, 1);
}

// The same when the opponent makes two moves in a row before the side's first. The one
// move more is answered by nothing: either it takes one more of the shared placements
// before the side gets to choose, or it covers the second cell next to a guarded place
// before the side has answered the first, so that the guarded place, worth a move and
// maybe a pair of room, is lost. The side keeps everything else as when moving second.
inline int SureMovesTwoBehind(int safe, const Contested& c) {
  const int guardedLost = c.guardedCutting > 0 ? 2 : (c.guarded > 0 ? 1 : 0);
  return safe + c.guarded + c.guardedCutting +
         std::min(LayeredShare(c, 2), LayeredShare(c, 1) - guardedLost);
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
inline bool Outlasts(const Rows& a, Bits cells, int safe, int room) {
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

}  // namespace tatayoko::solver::fixed_rule
