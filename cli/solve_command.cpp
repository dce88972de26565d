// `solve`: who wins a board of a board file under perfect play, and with which placement.
#include <atomic>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <stdexcept>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "game/settings.h"
#include "solver/solver.h"

namespace tatayoko::cli {
namespace {

constexpr double kAllBoardsLimit = 60;

constexpr char kHelp[] =
    "usage: tatayoko-cli solve FILE BOARD [--rule fixed|free] [--turn 1|2] [--limit SECONDS]\n"
    "                          [--json] [--quiet]\n"
    "       tatayoko-cli solve FILE --all [--limit SECONDS] [--json] [--quiet]\n"
    "\n"
    "Finds who wins board BOARD of FILE, as it stands in the file, when both players play\n"
    "without fault, and prints:\n"
    "  winner: 1, 2 or unknown (the search ran out of time)\n"
    "  move: SLOT      a placement that keeps the win, when the player to move wins\n"
    "  nodes: N        positions searched\n"
    "  seconds: S\n"
    "It searches until the board is decided, which on a large open board can take hours;\n"
    "--limit bounds it.\n"
    "\n"
    "With --all, prints a header and then one tab-separated line per board of FILE, first\n"
    "player to move, as soon as the board is decided: board, width, height, the winner under\n"
    "the fixed rule and under the free rule. Each board and rule gets 60 seconds unless\n"
    "--limit says otherwise.\n"
    "\n"
    "options:\n"
    "  --rule fixed|free    placement rule (default fixed)\n"
    "  --turn 1|2           the player to move (default 1)\n"
    "  --limit SECONDS      give up after this long, per board and rule with --all (default:\n"
    "                       no limit for one board, 60 with --all); 0 means no limit; a\n"
    "                       search that runs out of time says unknown and still exits 0\n"
    "  --json               JSON instead of text; winner is null when unknown, move null\n"
    "                       unless the player to move wins. One board, one line:\n"
    "                       {\"board\": 33, \"rule\": \"fixed\", \"turn\": 1, \"winner\": 1,\n"
    "                        \"move\": 80, \"nodes\": 1339540, \"seconds\": 0.402}\n"
    "                       With --all, one line per board:\n"
    "                       {\"board\": 1, \"width\": 6, \"height\": 6, \"fixed\": 1, \"free\": "
    "2}\n"
    "  --quiet              no progress line (it is drawn only when standard error is a\n"
    "                       terminal: time, positions searched, and board n of N)\n"
    "  -h, --help           show this help\n";

struct BoardSearch {
  int boardNo = 0;
  int rule = kFixedRule;
  int turn = 1;
  double limit = 0;
};

solver::SolveResult SolveBoard(const BoardLibrary& library, const BoardSearch& search,
                               std::atomic<std::int64_t>* progress) {
  const auto b = static_cast<std::size_t>(search.boardNo);
  solver::SolveRequest request;
  request.board = library.BoardCells[b];
  request.width = library.BoardWidths[b];
  request.height = library.BoardHeights[b];
  request.placeRule = search.rule;
  request.turn = search.turn;
  request.timeLimitSeconds = search.limit;
  request.progress = progress;
  try {
    return solver::Solve(request);
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error("board " + std::to_string(search.boardNo) + ": " + e.what());
  }
}

std::string WinnerText(int winner) {
  return winner == solver::kUnknownWinner ? "unknown" : std::to_string(winner);
}

nlohmann::ordered_json WinnerJson(int winner) {
  if (winner == solver::kUnknownWinner)
    return nullptr;
  return winner;
}

// What the progress line shows while one search runs.
struct Watch {
  std::atomic<int> boardNo = 0;
  std::atomic<int> rule = kFixedRule;
  std::atomic<std::int64_t> positions = 0;
};

int SolveAll(const Arguments& args, const Streams& streams, double limit) {
  args.ExpectPositionals(1, 1, "FILE");
  for (const char* option : {"--rule", "--turn"}) {
    if (args.Value(option))
      throw UsageError(std::string(option) +
                       " cannot go with --all, which solves both rules with the first player "
                       "to move");
  }
  const BoardLibrary library = LoadLibrary(args.Positionals()[0]);
  const bool json = args.Flag("--json");
  Watch watch;
  Progress progress(
      &streams.err, args.Flag("--quiet") ? 0 : streams.progressColumns,
      [&watch, count = library.BoardCount](double seconds) {
        return "board " + std::to_string(watch.boardNo.load()) + " of " + std::to_string(count) +
               ", " + RuleName(watch.rule.load()) +
               " rule: " + PositionsText(watch.positions.load(std::memory_order_relaxed)) + ", " +
               ElapsedText(seconds) + " in all";
      });
  std::ostream& out = streams.out;
  if (!json)
    progress.Between([&] { out << "board\twidth\theight\tfixed\tfree\n"; });
  for (int b = 1; b <= library.BoardCount; ++b) {
    watch.boardNo = b;
    int winners[2] = {};
    for (const int rule : {kFixedRule, kFreeRule}) {
      watch.rule = rule;
      watch.positions = 0;
      winners[rule] = SolveBoard(library, {b, rule, 1, limit}, &watch.positions).winner;
    }
    const int width = library.BoardWidths[static_cast<std::size_t>(b)];
    const int height = library.BoardHeights[static_cast<std::size_t>(b)];
    progress.Between([&] {
      if (json) {
        WriteJsonLine(out, {{"board", b},
                            {"width", width},
                            {"height", height},
                            {"fixed", WinnerJson(winners[kFixedRule])},
                            {"free", WinnerJson(winners[kFreeRule])}});
      } else {
        out << b << "\t" << width << "\t" << height << "\t" << WinnerText(winners[kFixedRule])
            << "\t" << WinnerText(winners[kFreeRule]) << "\n";
      }
    });
  }
  return 0;
}

}  // namespace

int RunSolve(const std::vector<std::string>& words, const Streams& streams) {
  std::ostream& out = streams.out;
  const Arguments args(words, {{"--rule", RuleTakes()},
                               {"--turn", SeatTakes()},
                               {"--limit", SecondsTakes()},
                               {"--all", ""},
                               {"--json", ""},
                               {"--quiet", ""}});
  if (args.Help()) {
    out << kHelp;
    return 0;
  }
  const bool all = args.Flag("--all");
  const auto limitText = args.Value("--limit");
  const double limit = limitText ? ParseSeconds(*limitText, "--limit") : all ? kAllBoardsLimit : 0;
  if (all)
    return SolveAll(args, streams, limit);

  args.ExpectPositionals(2, 2, "FILE BOARD");
  BoardSearch search;
  search.rule = ParseRule(args.Value("--rule").value_or("fixed"), "--rule");
  search.turn = ParseSeat(args.Value("--turn").value_or("1"), "--turn");
  search.limit = limit;
  const BoardLibrary library = LoadLibrary(args.Positionals()[0]);
  search.boardNo = ParseBoardNumber(args.Positionals()[1], library);
  solver::SolveResult result;
  {
    std::atomic<std::int64_t> positions = 0;
    const Progress progress(&streams.err, args.Flag("--quiet") ? 0 : streams.progressColumns,
                            [&positions, &search](double seconds) {
                              return "board " + std::to_string(search.boardNo) + ", " +
                                     RuleName(search.rule) + " rule: " + ElapsedText(seconds) +
                                     ", " +
                                     PositionsText(positions.load(std::memory_order_relaxed));
                            });
    result = SolveBoard(library, search, &positions);
  }
  if (args.Flag("--json")) {
    WriteJsonLine(out,
                  {{"board", search.boardNo},
                   {"rule", RuleName(search.rule)},
                   {"turn", search.turn},
                   {"winner", WinnerJson(result.winner)},
                   {"move", result.winner == search.turn ? nlohmann::ordered_json(result.slotIndex)
                                                         : nlohmann::ordered_json()},
                   {"nodes", result.nodes},
                   {"seconds", std::round(result.seconds * 1000) / 1000}});
    return 0;
  }
  out << "winner: " << WinnerText(result.winner) << "\n";
  if (result.winner == search.turn)
    out << "move: " << result.slotIndex << "\n";
  out << "nodes: " << result.nodes << "\n"
      << "seconds: " << std::fixed << std::setprecision(3) << result.seconds << "\n";
  return 0;
}

}  // namespace tatayoko::cli
