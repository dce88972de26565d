// The winner rule: who can still place a domino, and who has won after a placement.
#pragma once

#include "game/game_state.h"
#include "game/settings.h"
#include "game/types.h"

namespace tatayoko {

struct MoveCounts {
  int VertMoves = 0;   // pairs of vertically neighbouring empty cells
  int HorizMoves = 0;  // pairs of horizontally neighbouring empty cells
};

// Counts every open placement by itself, overlapping ones included; only code 1 is empty.
MoveCounts CountMoves(const Grid& board, int width, int height);

// The winner after seat `turn` has just placed, or 0 when the next mover can still place.
int WinnerAfterMove(const MoveCounts& counts, int turn, int placeRule);

// Whether seat `turn` has any legal placement under `placeRule`.
bool CanMove(const MoveCounts& counts, int turn, int placeRule);

// Whether seat `turn` may place a domino lying that way under `placeRule`: under the fixed
// rule the first seat places vertically and the second horizontally.
inline bool MayPlace(int orientation, int turn, int placeRule) {
  return placeRule == kFreeRule || (orientation == kVertical) == (turn == 1);
}

// Whether both cells of the domino hold code 1.
inline bool IsOpen(const Grid& board, const Placement& p) {
  return board(p.x, p.y) == kEmpty && board(SecondX(p), SecondY(p)) == kEmpty;
}

// Whether seat `seat` may place a domino at `slotIndex` in `state`: on the board, both cells
// empty, and an orientation that `placeRule` allows that seat.
bool IsLegalFor(const GameState& state, int slotIndex, int seat, int placeRule);

}  // namespace tatayoko
