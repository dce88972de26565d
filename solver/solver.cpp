#include "solver/solver.h"

#include <stdexcept>
#include <string>

#include "game/settings.h"
#include "solver/search_core.h"

namespace tatayoko::solver {

SolveResult Solve(const SolveRequest& request) {
  if (request.width < 1 || request.width > kMaxSide || request.height < 1 ||
      request.height > kMaxSide) {
    throw std::invalid_argument("board size " + std::to_string(request.width) + " by " +
                                std::to_string(request.height) + " is outside 1..9");
  }
  if (request.turn != 1 && request.turn != 2)
    throw std::invalid_argument("seat to move " + std::to_string(request.turn) + " is not 1 or 2");
  if (request.placeRule != kFixedRule && request.placeRule != kFreeRule) {
    throw std::invalid_argument("placement rule " + std::to_string(request.placeRule) +
                                " is neither fixed (0) nor free (1)");
  }

  SearchBudget budget(request.timeLimitSeconds, nullptr, 0, request.progress);
  const Bits empty = EmptyCells(request.board, request.width, request.height);
  const CoreAnswer answer = request.placeRule == kFixedRule
                                ? SolveFixedRule(empty, request.turn == 1, budget)
                                : SolveFreeRule(empty, budget);
  SolveResult result;
  result.nodes = budget.Nodes();
  result.seconds = budget.Elapsed();
  const int other = 3 - request.turn;
  switch (answer.outcome) {
    case Outcome::kUnknown:
      result.winner = kUnknownWinner;
      break;
    case Outcome::kMoverLoses:
      result.winner = other;
      break;
    case Outcome::kMoverWins: {
      result.winner = request.turn;
      const Placement p{answer.moveVertical ? kVertical : kHorizontal, CellX(answer.moveCell) + 1,
                        CellY(answer.moveCell) + 1};
      result.slotIndex = EncodeSlot(p);
      break;
    }
  }
  return result;
}

}  // namespace tatayoko::solver
