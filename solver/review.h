// Review of a game move by move: who wins with perfect play before and after each move, and
// the moves that gave a won game away, with a placement that would have kept it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/types.h"

namespace tatayoko::solver {

struct ReviewRequest {
  Grid board;  // the position before the first move; cells of code 1 are empty
  int width = 0;
  int height = 0;
  int placeRule = 0;
  std::vector<int> moves;                         // slot numbers, the first player's move first
  double timeLimitSeconds = 0;                    // per position searched; 0: search until decided
  int threads = 0;                                // as in SolveRequest
  std::atomic<std::int64_t>* progress = nullptr;  // positions searched, as Solve counts them
};

// A winner of 0 (kUnknownWinner) is a position that could not be decided in time.
struct MoveReview {
  int number = 0;  // 1 for the first move
  int seat = 0;    // the seat that made it
  int slot = 0;
  int before = 0;  // the winner with perfect play before the move
  int after = 0;   // and after it
  // The move turned a won position of its seat into a lost one. Unknown (and so false) when
  // either side of it is unknown and the other does not settle it.
  bool gaveAway = false;
  bool gaveAwayUnknown = false;
  int alternative = -1;    // a winning placement of the seat, given when the move did not win
  std::int64_t nodes = 0;  // positions searched for this line
};

// A move that cannot be played where it stands in the game.
class IllegalMove : public std::invalid_argument {
 public:
  IllegalMove(int number, const std::string& what) : std::invalid_argument(what), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

// Throws IllegalMove, naming the move, for a slot outside 0..143 or past the board, a covered
// cell, an orientation the rule forbids the seat, or a move after the end of the game. Also
// throws std::invalid_argument for a position Solve refuses.
void CheckMoves(const ReviewRequest& request);

// Checks the moves, then reviews them in order, handing each line to `onMove` as soon as it
// is known. Each position is searched at most once: the position after move k is the one
// before move k + 1, a move that the searched winning placement names keeps the win without
// a search, and a seat that wins after its move won before it.
std::vector<MoveReview> ReviewGame(const ReviewRequest& request,
                                   const std::function<void(const MoveReview&)>& onMove = {});

}  // namespace tatayoko::solver
