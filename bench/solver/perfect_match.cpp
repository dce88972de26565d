// Levels 1 to 3 of the computer player against perfect play: games on shipped boards under
// the fixed rule, the perfect player taking each seat in turn. The perfect player falls
// back on the level-3 choice for a position that it cannot solve within the move limit.
//
//   perfect_match [BOARD...] [--games N] [--limit SECONDS]
#include <iostream>
#include <string>
#include <vector>

#include "ai/computer.h"
#include "cli/args.h"
#include "game/board_file.h"
#include "game/rules.h"
#include "game/settings.h"
#include "platform/headless_platform.h"
#include "solver/solver.h"

namespace tatayoko {
namespace {

// The counts behind one printed row. PlayGame adds the fallbacks; main counts the games and the
// wins.
struct Tally {
  int perfectWins = 0;
  int games = 0;
  int fallbacks = 0;
};

// One game; returns the winning seat.
int PlayGame(const BoardLibrary& lib, int board, int perfectSeat, int level, double limit,
             HeadlessPlatform& random, Tally& tally) {
  GameState state;
  state.BoardWidth = lib.BoardWidths[static_cast<std::size_t>(board)];
  state.BoardHeight = lib.BoardHeights[static_cast<std::size_t>(board)];
  state.Board = lib.BoardCells[static_cast<std::size_t>(board)];
  Settings settings;
  settings.PlaceRule = kFixedRule;
  // The computer keeps references to state and settings, so the changes made to both in the loop
  // reach it without a new object.
  Computer computer(state, settings, random);
  // Each pass fills two empty cells, so the game must end. moveNo counts the moves of both seats,
  // so a level-2 player makes just one random move, its first.
  for (int moveNo = 1;; ++moveNo) {
    int slot = -1;
    // The perfect seat gets level 3 here for the case where it has to fall back on the computer's
    // choice.
    settings.CompLevel = state.Turn == perfectSeat ? 3 : level;
    if (state.Turn == perfectSeat) {
      // The limit goes into each request, so it bounds one move and not the whole game.
      solver::SolveRequest r{state.Board, state.BoardWidth, state.BoardHeight,
                             kFixedRule,  state.Turn,       limit};
      const solver::SolveResult result = solver::Solve(r);
      if (result.winner == solver::kUnknownWinner)
        ++tally.fallbacks;
      slot = result.slotIndex;
    }
    // Serves the ordinary player on each of its moves and the perfect player when the solver gave
    // no slot.
    if (slot < 0)
      slot = computer.ChooseMove(moveNo, settings.CompLevel);
    if (slot < 0)
      return 3 - state.Turn;  // the mover has no placement
    const Placement p = DecodeSlot(slot);
    state.Board(p.x, p.y) = settings.DominoColor[static_cast<std::size_t>(state.Turn)];
    state.Board(SecondX(p), SecondY(p)) =
        settings.DominoColor[static_cast<std::size_t>(state.Turn)];
    // Must run before Turn changes, because it is given the seat that has just moved.
    const int winner = WinnerAfterMove(CountMoves(state.Board, state.BoardWidth, state.BoardHeight),
                                       state.Turn, kFixedRule);
    if (winner != 0)
      return winner;
    state.Turn = 3 - state.Turn;
  }
}

}  // namespace
}  // namespace tatayoko

// Returns 2 for a bad argument or a board number that the file does not have, 1 when the board
// file cannot be read, and 0 after a full run.
int main(int argc, char** argv) {
  using namespace tatayoko;
  std::vector<int> boards;
  int games = 20;
  double limit = 2;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string word = argv[i];
      // An option standing last without its value fails this test, falls through to the board
      // branch, and is refused there because it is not a number.
      if (word == "--games" && i + 1 < argc)
        games = static_cast<int>(cli::ParseCount(argv[++i], "--games", 1, 1000000));
      else if (word == "--limit" && i + 1 < argc)
        limit = cli::ParseSeconds(argv[++i], "--limit");
      else
        boards.push_back(static_cast<int>(cli::ParseCount(word, "BOARD", 1, 100)));
    }
  } catch (const cli::UsageError& error) {
    std::cerr << "perfect_match: " << error.what() << "\n";
    return 2;
  }
  const BoardFileResult file = ReadBoardFile(TATAYOKO_SHIPPED_BOARDS);
  if (!file.ok()) {
    std::cerr << file.error->Text() << "\n";
    return 1;
  }
  if (boards.empty())
    boards = {1, 6, 18, 26};
  // One random source runs through all the games, so the order of boards, seats and levels affects
  // which draws a game gets.
  HeadlessPlatform random(7);
  std::cout << "board\tsize\tperfect seat\tlevel\tperfect wins\tgames\tfallback moves\n";
  for (const int board : boards) {
    // The argument check allows numbers up to 100 without knowing the file, and the default boards
    // have not been checked at all. Rows already printed for earlier boards stay.
    if (board < 1 || board > file.library->BoardCount) {
      std::cerr << "no board " << board << "\n";
      return 2;
    }
    // Two seats by three levels make six rows a board, which is 120 games at the default of 20.
    for (int seat = 1; seat <= 2; ++seat) {
      for (int level = 1; level <= 3; ++level) {
        Tally tally;
        for (int g = 0; g < games; ++g) {
          ++tally.games;
          if (PlayGame(*file.library, board, seat, level, limit, random, tally) == seat)
            ++tally.perfectWins;
        }
        std::cout << board << "\t" << file.library->BoardWidths[static_cast<std::size_t>(board)]
                  << "x" << file.library->BoardHeights[static_cast<std::size_t>(board)] << "\t"
                  << seat << "\t" << level << "\t" << tally.perfectWins << "\t" << tally.games
                  << "\t" << tally.fallbacks << "\n";
      }
    }
  }
  return 0;
}
