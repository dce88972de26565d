// The state of the game in play, owned by the game and shown by the main window.
#pragma once

#include <array>
#include <string>

#include "game/types.h"

namespace tatayoko {

inline constexpr int kMaxMoveLabel = 50;

struct GameState {
  Grid Board;           // cell codes; 0 everywhere outside the board in play
  int BoardWidth = 0;   // columns of the board in play
  int BoardHeight = 0;  // rows of the board in play
  int BoardNo = 1;      // number of the board chosen in the library

  int Turn = 1;    // seat to move: 1 first player (vertical), 2 second player (horizontal)
  int MoveNo = 1;  // number of the move about to be made
  int Winner = 0;  // 0 while the game goes on, else the seat that has won

  // The domino being placed, as a slot click or the computer's choice gives it; the game
  // writes all four together.
  int SlotIndex = 0;
  int Orientation = kHorizontal;
  int PosX = 1;
  int PosY = 1;

  // Open placements after the last placement, counted by the winner rule.
  int VertMoves = 0;
  int HorizMoves = 0;

  std::array<std::string, 3> PlayerNames;                 // by seat; entry 0 stays empty
  std::array<std::string, kMaxMoveLabel + 1> MoveLabels;  // by move number; entry 0 empty
};

}  // namespace tatayoko
