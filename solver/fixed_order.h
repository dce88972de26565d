// Fixed rule: the placements left out as no better than another, and the order in which the
// search tries the rest.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "solver/bitboard.h"

namespace tatayoko::solver::fixed_rule {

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
inline Bits Dominated(Bits a, Bits pairs, Bits alone) {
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

// The placements of a position queued for the search, each as 128 times its score plus 127
// less the placement: the larger the entry, the sooner the placement, and of two with the same
// score the lower cell first. They are put in order only as far as the search reads them (see
// At): most positions read only the first few.
class PlacementQueue {
 public:
  void Add(int placement, int score) {
    ranked_[static_cast<std::size_t>(count_++)] = score * 128 + 127 - placement;
  }
  int Count() const { return count_; }

  // The placement n-th in the search order, counted from 0.
  int At(int n) {
    for (; sorted_ <= n; ++sorted_) {
      auto first = ranked_.begin() + sorted_;
      std::iter_swap(first, std::max_element(first, ranked_.begin() + count_));
    }
    return PlacementOf(ranked_[static_cast<std::size_t>(n)]);
  }
  // The placement n-th in the queue, whether put in order yet or not.
  int Queued(int n) const { return PlacementOf(ranked_[static_cast<std::size_t>(n)]); }

 private:
  static int PlacementOf(int entry) { return 127 - (entry & 127); }

  // Left unset: only the first `count_` entries are ever read.
  std::array<int, kCellBits> ranked_;  // a 9 by 9 board has 72 placements each way
  int count_ = 0;
  int sorted_ = 0;  // the entries before this one are in order
};

// The placements that last won at one depth, the latest first; -1 for none. Four of them
// spared more counts than one, two or three; six cost more counts again.
using Killers = std::array<int, 4>;

// Puts `won` first, moving the killers before it down one place, or the last out.
inline void Remember(Killers& killers, int won) {
  std::size_t n = 0;
  while (n + 1 < killers.size() && killers[n] != won)
    ++n;
  for (; n > 0; --n)
    killers[n] = killers[n - 1];
  killers[0] = won;
}

}  // namespace tatayoko::solver::fixed_rule
