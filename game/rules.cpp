// The winner rule, recomputed in full after every placement.
#include "game/rules.h"

#include "game/settings.h"

namespace tatayoko {

// Open neighbour pairs are tallied once per direction, and both the verdict after a placement and
// the test for a remaining move read only those totals, so the counts must be taken from the board
// as it stands after the placement. A single slot is judged separately, straight from the board.
MoveCounts CountMoves(const Grid& board, int width, int height) {
  MoveCounts counts;
  for (int x = 1; x <= width; ++x) {
    for (int y = 1; y <= height - 1; ++y) {
      if (board(x, y) == kEmpty && board(x, y + 1) == kEmpty)
        ++counts.VertMoves;
    }
  }
  for (int y = 1; y <= height; ++y) {
    for (int x = 1; x <= width - 1; ++x) {
      if (board(x, y) == kEmpty && board(x + 1, y) == kEmpty)
        ++counts.HorizMoves;
    }
  }
  return counts;
}

int WinnerAfterMove(const MoveCounts& counts, int turn, int placeRule) {
  int winner = 0;
  // Only the opponent's direction matters under the fixed rule: with VertMoves 0 and HorizMoves 0
  // after seat 1 places, seat 1 wins.
  if (turn == 1 && placeRule == kFixedRule && counts.HorizMoves == 0)
    winner = 1;
  if (turn == 2 && placeRule == kFixedRule && counts.VertMoves == 0)
    winner = 2;
  if (placeRule == kFreeRule && counts.VertMoves + counts.HorizMoves == 0)
    winner = turn;
  return winner;
}

bool CanMove(const MoveCounts& counts, int turn, int placeRule) {
  if (placeRule == kFreeRule)
    return counts.VertMoves + counts.HorizMoves > 0;
  return turn == 1 ? counts.VertMoves > 0 : counts.HorizMoves > 0;
}

bool IsLegalFor(const GameState& state, int slotIndex, int seat, int placeRule) {
  if (slotIndex < 0 || slotIndex >= kSlotCount)
    return false;
  const Placement p = DecodeSlot(slotIndex);
  // Testing the second cell covers the first too: slot 7 decodes to (8, 1) and (9, 1), refused at
  // width 8.
  if (SecondX(p) > state.BoardWidth || SecondY(p) > state.BoardHeight)
    return false;
  return IsOpen(state.Board, p) && MayPlace(p.orientation, seat, placeRule);
}

}  // namespace tatayoko
