// Review of a game: each position of the game searched at most once, in the order of play.
#include "solver/review.h"

#include <optional>

#include "game/rules.h"
#include "game/settings.h"
#include "solver/solver.h"

namespace tatayoko::solver {
namespace {

// The index counts from 0 and seat 1 opens: index 0 gives seat 1, index 1 seat 2. For the position
// after the last move it gives the seat that would move next.
int MoverAt(std::size_t index) {
  return index % 2 == 0 ? 1 : 2;
}

std::string MoveName(std::size_t index, int slot) {
  return "move " + std::to_string(index + 1) + " (slot " + std::to_string(slot) + ")";
}

// The positions of the game: entry k stands before move k + 1, the last one after the last
// move. Throws IllegalMove for the first move that cannot be played.
std::vector<Grid> Positions(const ReviewRequest& request) {
  // Starts with the given board, so back() is valid from the first pass on and the result has one
  // entry more than there are moves. ReviewGame relies on that when it reads entry k + 1.
  std::vector<Grid> positions{request.board};
  for (std::size_t k = 0; k < request.moves.size(); ++k) {
    const int slot = request.moves[k];
    const int seat = MoverAt(k);
    const int number = static_cast<int>(k + 1);
    const Grid& board = positions.back();
    if (slot < 0 || slot >= kSlotCount)
      throw IllegalMove(number, MoveName(k, slot) + " is not a slot: slots run from 0 to 143");
    // A seat that cannot place has lost, so the move before ended the game. If seat 1 is stuck at
    // k = 4, the message says that player 2 won with move 4; at k = 0 there is no earlier move to
    // name.
    if (!CanMove(CountMoves(board, request.width, request.height), seat, request.placeRule)) {
      throw IllegalMove(number, MoveName(k, slot) + " comes after the end of the game: " +
                                    (k == 0 ? std::string("the first player cannot place at all")
                                            : "player " + std::to_string(3 - seat) +
                                                  " won with move " + std::to_string(k)));
    }
    const Placement p = DecodeSlot(slot);
    // Coordinates count from 1, so a second cell at x = width still fits. It lies right of or
    // below the first, so testing it covers both.
    if (SecondX(p) > request.width || SecondY(p) > request.height) {
      throw IllegalMove(number, MoveName(k, slot) + " reaches past the edge of the " +
                                    std::to_string(request.width) + " by " +
                                    std::to_string(request.height) + " board");
    }
    if (!IsOpen(board, p)) {
      // Names the first cell when that one is covered, even if both are, and otherwise the second.
      throw IllegalMove(number,
                        MoveName(k, slot) + " covers a cell that is not empty at (" +
                            std::to_string(board(p.x, p.y) == kEmpty ? SecondX(p) : p.x) + ", " +
                            std::to_string(board(p.x, p.y) == kEmpty ? SecondY(p) : p.y) + ")");
    }
    if (!MayPlace(p.orientation, seat, request.placeRule)) {
      throw IllegalMove(number, MoveName(k, slot) + " is " +
                                    (p.orientation == kVertical ? "vertical" : "horizontal") +
                                    ", and under the fixed rule player " + std::to_string(seat) +
                                    " places only " + (seat == 1 ? "vertical" : "horizontal") +
                                    " dominoes");
    }
    // The copy is finished before push_back, which may move the vector's storage and leave `board`
    // dangling.
    Grid next = board;
    const int code = seat == 1 ? kRedDomino : kBlueDomino;
    next(p.x, p.y) = code;
    next(SecondX(p), SecondY(p)) = code;
    positions.push_back(next);
  }
  return positions;
}

// What is known of one position. `known` with winner kUnknownWinner means that a search ran out of
// time; it still counts as known, so that position is not searched again.
struct Verdict {
  bool known = false;  // worked out, by a search or from a neighbouring position
  int winner = kUnknownWinner;
  int slot = -1;  // the searched winning placement of the mover, -1 when not searched
};

}  // namespace

void CheckMoves(const ReviewRequest& request) {
  if (request.width < 1 || request.width > kMaxSide || request.height < 1 ||
      request.height > kMaxSide)
    throw std::invalid_argument("a board is 1 to 9 cells wide and high");
  // Only the exception matters here; the positions are dropped.
  Positions(request);
}

std::vector<MoveReview> ReviewGame(const ReviewRequest& request,
                                   const std::function<void(const MoveReview&)>& onMove) {
  // All moves are checked before the first search, so an illegal one is reported before `onMove`
  // gets any line.
  CheckMoves(request);
  const std::vector<Grid> positions = Positions(request);
  std::vector<Verdict> verdicts(positions.size());
  std::int64_t nodes = 0;
  const auto search = [&](std::size_t index) {
    SolveRequest solve;
    solve.board = positions[index];
    solve.width = request.width;
    solve.height = request.height;
    solve.placeRule = request.placeRule;
    solve.turn = MoverAt(index);
    solve.timeLimitSeconds = request.timeLimitSeconds;
    solve.threads = request.threads;
    solve.progress = request.progress;
    const SolveResult result = Solve(solve);
    nodes += result.nodes;
    // The slot is kept only when the side to move wins, so a slot other than -1 is a winning
    // placement of that position's mover.
    verdicts[index] = {true, result.winner, result.winner == solve.turn ? result.slotIndex : -1};
  };

  std::vector<MoveReview> reviews;
  for (std::size_t k = 0; k < request.moves.size(); ++k) {
    const int seat = MoverAt(k);
    const int slot = request.moves[k];
    // Both references stay valid while `search` writes to the same elements, because `verdicts`
    // keeps its size.
    Verdict& before = verdicts[k];
    Verdict& after = verdicts[k + 1];
    nodes = 0;
    // The position after the move is settled first: if the seat wins there, the one before needs
    // no search.
    if (!after.known) {
      if (before.known && before.winner == seat && before.slot == slot)
        after = {true, seat, -1};
      else
        search(k + 1);
    }
    // True only for the first move, since every later `before` was the `after` of the previous
    // pass.
    if (!before.known) {
      if (after.winner == seat)
        before = {true, seat, -1};
      else
        search(k);
    }
    // A search of the position before that names this very move settles the one after.
    if (after.winner == kUnknownWinner && before.winner == seat && before.slot == slot)
      after.winner = seat;

    MoveReview review;
    review.number = static_cast<int>(k + 1);
    review.seat = seat;
    review.slot = slot;
    review.before = before.winner;
    review.after = after.winner;
    review.gaveAway = before.winner == seat && after.winner == 3 - seat;
    // With seat 1, winners 1 then 0, 0 then 2 and 0 then 0 leave the question open. A position
    // already lost before the move, or still won after it, rules a giveaway out.
    review.gaveAwayUnknown = !review.gaveAway && before.winner != 3 - seat && after.winner != seat;
    // `before.slot` comes from a search here: a verdict taken over from a neighbour names this
    // seat as winner before the move only when it also wins after it.
    if (before.winner == seat && after.winner != seat)
      review.alternative = before.slot;
    review.nodes = nodes;
    reviews.push_back(review);
    if (onMove)
      onMove(review);
  }
  return reviews;
}

}  // namespace tatayoko::solver
