// `solve`: who wins a board of a board file under perfect play, and with which placement.
#include "cli/solve_command.h"

#include <cmath>
#include <iomanip>
#include <ostream>
#include <stdexcept>

#include "cli/args.h"
#include "game/settings.h"
#include "solver/solver.h"

namespace tatayoko::cli {
namespace {

constexpr char kHelp[] =
    "usage: tatayoko-cli solve FILE BOARD [--rule fixed|free] [--turn 1|2] [--limit SECONDS]\n"
    "       tatayoko-cli solve FILE --all [--limit SECONDS]\n"
    "\n"
    "Finds who wins board BOARD of FILE, as it stands in the file, when both players play\n"
    "without fault, and prints:\n"
    "  winner: 1, 2 or unknown (the search ran out of time)\n"
    "  move: SLOT      a placement that keeps the win, when the player to move wins\n"
    "  nodes: N        positions searched\n"
    "  seconds: S\n"
    "With --all, prints one tab-separated line per board of FILE, first player to move:\n"
    "board, width, height, the winner under the fixed rule and under the free rule.\n"
    "\n"
    "options:\n"
    "  --rule fixed|free    placement rule (default fixed)\n"
    "  --turn 1|2           the player to move (default 1)\n"
    "  --limit SECONDS      give up after this long (per board and rule with --all); a search\n"
    "                       that runs out of time says unknown and still exits 0\n";

double ParseLimit(const std::string& text) {
  std::size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || text.empty() || !std::isfinite(value) || value <= 0)
    throw UsageError("--limit: '" + text + "' is not a number of seconds above 0");
  return value;
}

solver::SolveResult SolveBoard(const BoardLibrary& library, int boardNo, int rule, int turn,
                               double limit) {
  solver::SolveRequest request;
  request.board = library.BoardCells[static_cast<std::size_t>(boardNo)];
  request.width = library.BoardWidths[static_cast<std::size_t>(boardNo)];
  request.height = library.BoardHeights[static_cast<std::size_t>(boardNo)];
  request.placeRule = rule;
  request.turn = turn;
  request.timeLimitSeconds = limit;
  try {
    return solver::Solve(request);
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error("board " + std::to_string(boardNo) + ": " + e.what());
  }
}

std::string WinnerText(int winner) {
  return winner == solver::kUnknownWinner ? "unknown" : std::to_string(winner);
}

}  // namespace

int RunSolve(const std::vector<std::string>& words, std::ostream& out, std::ostream&) {
  const Arguments args(words, {"--rule", "--turn", "--limit"}, {"--all"});
  if (args.Help()) {
    out << kHelp;
    return 0;
  }
  const bool all = args.Flag("--all");
  const double limit = args.Value("--limit") ? ParseLimit(*args.Value("--limit")) : 0.0;
  if (all) {
    args.ExpectPositionals(1, 1, "FILE");
    if (args.Value("--rule") || args.Value("--turn"))
      throw UsageError("--all solves both rules with the first player to move");
    const BoardLibrary library = LoadLibrary(args.Positionals()[0]);
    out << "board\twidth\theight\tfixed\tfree\n";
    for (int b = 1; b <= library.BoardCount; ++b) {
      const auto fixed = SolveBoard(library, b, kFixedRule, 1, limit);
      const auto free = SolveBoard(library, b, kFreeRule, 1, limit);
      out << b << "\t" << library.BoardWidths[static_cast<std::size_t>(b)] << "\t"
          << library.BoardHeights[static_cast<std::size_t>(b)] << "\t" << WinnerText(fixed.winner)
          << "\t" << WinnerText(free.winner) << "\n";
    }
    return 0;
  }

  args.ExpectPositionals(2, 2, "FILE BOARD");
  const int rule = ParseRule(args.Value("--rule").value_or("fixed"), "--rule");
  const int turn =
      static_cast<int>(ParseNumber(args.Value("--turn").value_or("1"), "--turn", 1, 2));
  const BoardLibrary library = LoadLibrary(args.Positionals()[0]);
  const int boardNo = ParseBoardNumber(args.Positionals()[1], library);
  const solver::SolveResult result = SolveBoard(library, boardNo, rule, turn, limit);
  out << "winner: " << WinnerText(result.winner) << "\n";
  if (result.winner == turn)
    out << "move: " << result.slotIndex << "\n";
  out << "nodes: " << result.nodes << "\n"
      << "seconds: " << std::fixed << std::setprecision(3) << result.seconds << "\n";
  return 0;
}

}  // namespace tatayoko::cli
