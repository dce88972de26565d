// Fixed rule: the placements that one reply of the opponent refutes all at once, by the
// counts, so that the search leaves them out.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "solver/bitboard.h"
#include "solver/fixed_bounds.h"
#include "solver/fixed_keys.h"
#include "solver/fixed_rows.h"

namespace tatayoko::solver::fixed_rule {

// Of the mover's placements `apart`, those that leave the opponent, moving second, sure of as
// many moves and pairs of room taken as the mover's room less one, by its count `c` with the
// footprint `fp`, less what each placement takes away (see RefutedApart). `spare`: by how
// much the count exceeds that room less one, which is what a placement may take away.
// `upsideDown`: the count was made of the opponent's frame upside down, in which row i of the
// frame is row kFirstRow + kLastRow - i.
inline Bits RefutedByFootprint(Bits apart, int spare, const Contested& c, const Footprint& fp,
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
inline Bits RefutedApart(Bits within, const View& me, const View& them, const Rows& aloneA,
                         int reply, int offset = 0) {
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

}  // namespace tatayoko::solver::fixed_rule
