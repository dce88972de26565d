// The computer player: lists the legal placements of the seat to move, scores them on a
// scratch copy of the board and chooses one by the level and the placement rule.
#pragma once

#include <array>

#include "game/game_state.h"
#include "game/settings.h"
#include "game/types.h"
#include "platform/platform.h"

namespace tatayoko {

inline constexpr int kCandidateRoom = 200;

class Computer {
 public:
  // Reads the position from `state` (Board, BoardWidth, BoardHeight, Turn) and writes
  // nothing there; reads the settings at each use; draws from `random`.
  Computer(const GameState& state, const Settings& settings, RandomSource& random)
      : state_(state), settings_(settings), random_(random) {}

  // The choice of a computer turn at `level` (1 to 3): clears and lists the candidates,
  // then runs the one choice procedure that the level policy names for move `moveNo`.
  // Returns the chosen SlotIndex, or -1 when the mover has no legal placement.
  int ChooseMove(int moveNo, int level);

  // Candidate moves.
  void ClearCandidates();
  void CopyToWorkBoard();
  void ListMoves();
  void ListVertMoves();
  void ListHorizMoves();

  // Move evaluation.
  void ScoreMoves();
  void ScoreVertMoves();
  void ScoreHorizMoves();
  void EvaluateWorkBoard();

  // Move choice. PickBestMove and PickFreeRuleMove score the candidates and then choose on
  // the scored list; the second halves stand alone so that a list with given scores can be
  // put through the same choice.
  void PickRandomMove();
  void PickBestMove();
  void PickBestScored();
  void PickAmongBest(int s);
  void PickFreeRuleMove();
  void PickFreeRuleScored();

  // The candidate list: entries 1..CandCount, entry 0 never used.
  int CandCount = 0;
  std::array<int, kCandidateRoom + 1> CandX{};
  std::array<int, kCandidateRoom + 1> CandY{};
  std::array<int, kCandidateRoom + 1> CandSlot{};
  std::array<int, kCandidateRoom + 1> CandScore{};
  Grid WorkBoard;

  int CandPick = 0;
  int BestCount = 0;
  std::array<int, kCandidateRoom + 1> BestList{};
  int BestPick = 0;
  int SwapWith = 0;
  int SlotIndex = 0;  // the latest choice; an empty list leaves it alone

  // The latest evaluation.
  int Score = 0;
  int VertTotal = 0;
  int SafeVert = 0;
  int IsoVert = 0;
  int HorizTotal = 0;
  int SafeHoriz = 0;
  int IsoHoriz = 0;

 private:
  // floor(n * r) + 1 for a fresh fraction r: an index 1..n, each equally likely.
  int RandomIndex(int n);

  const GameState& state_;
  const Settings& settings_;
  RandomSource& random_;
};

}  // namespace tatayoko
