// `solve`: who wins a board of a board file under perfect play, and with which placement.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "game/settings.h"
#include "solver/chip_fairness.h"
#include "solver/solver.h"

namespace tatayoko::cli {
namespace {

// Seconds for each search when `--limit` is not given, used with `--all` and also with `--chips`.
// A single board has no limit by default.
constexpr double kAllBoardsLimit = 60;

constexpr char kHelp[] =
    "usage: tatayoko-cli solve FILE BOARD [--rule fixed|free] [--turn 1|2] [--limit SECONDS]\n"
    "                          [--threads N] [--json] [--quiet]\n"
    "       tatayoko-cli solve FILE BOARD --chips 1|2 [--rule fixed|free] [--limit SECONDS]\n"
    "                          [--threads N] [--json] [--quiet]\n"
    "       tatayoko-cli solve FILE --all [--limit SECONDS] [--threads N] [--json] [--quiet]\n"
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
    "With --chips, solves the board without chips and then with every layout of one or two\n"
    "chips that the game can lay on its empty cells, first player to move, and prints a\n"
    "header and one tab-separated line per layout as soon as it is decided:\n"
    "  chips    the chip cells as column,row, two of them joined by +\n"
    "  chance   the chance that the game lays them: the game's shuffle of the empty cells\n"
    "           makes some cells likelier than others; worked out exactly from it\n"
    "  winner   1, 2 or unknown (not decided in time)\n"
    "  flips    yes when the winner differs from that of the board without chips\n"
    "then the summary: the winner without chips, the number of layouts, the layouts won by\n"
    "each player and those left unknown, each as a count, a share of the layouts and a\n"
    "chance, and the layouts that flip the winner. Each search gets 60 seconds unless\n"
    "--limit says otherwise.\n"
    "\n"
    "options:\n"
    "  --rule fixed|free    placement rule (default fixed)\n"
    "  --chips 1|2          the chips laid before the game: every layout of them\n"
    "  --turn 1|2           the player to move (default 1)\n"
    "  --limit SECONDS      give up after this long, per board and rule with --all, per\n"
    "                       layout with --chips (default: no limit for one board, 60\n"
    "                       with --all or --chips); 0 means no limit; a\n"
    "                       search that runs out of time says unknown and still exits 0\n"
    "  --threads N          search with N threads, 1 to 256 (default: one on each core);\n"
    "                       the winner is the same with any number, the move and the\n"
    "                       positions searched may differ\n"
    "  --json               JSON instead of text; winner is null when unknown, move null\n"
    "                       unless the player to move wins. One board, one line:\n"
    "                       {\"board\": 33, \"rule\": \"fixed\", \"turn\": 1, \"winner\": 1,\n"
    "                        \"move\": 80, \"nodes\": 1339540, \"seconds\": 0.402}\n"
    "                       With --all, one line per board:\n"
    "                       {\"board\": 1, \"width\": 6, \"height\": 6, \"fixed\": 1, \"free\": "
    "2}\n"
    "                       With --chips, one line per layout:\n"
    "                       {\"chips\": [[2, 2]], \"chance\": 0.115, \"winner\": 2,\n"
    "                        \"flips\": true}\n"
    "                       then the summary, where COUNT is {\"layouts\": 8, \"share\":\n"
    "                       0.889, \"chance\": 0.885} (fractions) and verdict the winner\n"
    "                       without chips:\n"
    "                       {\"board\": 2, \"rule\": \"fixed\", \"chips\": 1, \"limit\": 60,\n"
    "                        \"verdict\": 1, \"layouts\": 9, \"first\": COUNT, \"second\":\n"
    "                        COUNT, \"unknown\": COUNT, \"flips\": [[[2, 2]]]}\n"
    "  --quiet              no progress line (it is drawn only when standard error is a\n"
    "                       terminal: time, positions searched, and board or layout n of N)\n"
    "  -h, --help           show this help\n";

// What is needed to search one board of a loaded library. `SolveAll` fills it in by position, so
// the order of the fields matters there.
struct BoardSearch {
  int boardNo = 0;
  int rule = kFixedRule;
  int turn = 1;
  double limit = 0;
  int threads = 0;  // 0: one on each core
};

// Both the single-board form and `SolveAll` search through here. `progress` is handed on to the
// solver and read by the drawing thread, so the counter must last for the whole call.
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
  request.threads = search.threads;
  request.progress = progress;
  try {
    return solver::Solve(request);
  } catch (const std::invalid_argument& e) {
    // Adds the board number, which with `--all` is what tells the user which of the boards the
    // solver refused.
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
  // The searching side writes these and the drawing thread reads them, one at a time. Only the
  // progress line uses them, so a drawing between two writes has no effect on the results.
  std::atomic<int> boardNo = 0;
  std::atomic<int> rule = kFixedRule;
  std::atomic<std::int64_t> positions = 0;
};

// Solves the boards in file order, each under both rules, and writes a board's line once both
// winners are in. The limit holds for each search and not for the run: 10 boards at 60 seconds can
// take 10 x 2 x 60 seconds, or 20 minutes.
int SolveAll(const Arguments& args, const Streams& streams, double limit) {
  args.ExpectPositionals(1, 1, "FILE");
  // Refused and not ignored, so that nobody takes the table for an answer about the rule or the
  // player they asked for.
  for (const char* option : {"--rule", "--turn"}) {
    if (args.Value(option))
      throw UsageError(std::string(option) +
                       " cannot go with --all, which solves both rules with the first player "
                       "to move");
  }
  const int threads = ParseThreads(args);
  const BoardLibrary library = LoadLibrary(args.Positionals()[0]);
  const bool json = args.Flag("--json");
  Watch watch;
  // Declared after `watch`, so it is destroyed first and its thread has ended before the values it
  // reads go away.
  Progress progress(
      &streams.err, args.Flag("--quiet") ? 0 : streams.progressColumns,
      [&watch, count = library.BoardCount](double seconds) {
        // The positions are those of the present search, but the time runs from the start of the
        // command, hence "in all".
        return "board " + std::to_string(watch.boardNo.load()) + " of " + std::to_string(count) +
               ", " + RuleName(watch.rule.load()) +
               " rule: " + PositionsText(watch.positions.load(std::memory_order_relaxed)) + ", " +
               ElapsedText(seconds) + " in all";
      });
  std::ostream& out = streams.out;
  if (!json)
    progress.Between([&] { out << "board\twidth\theight\tfixed\tfree\n"; });
  // Boards count from 1, so the last one is `BoardCount` itself.
  for (int b = 1; b <= library.BoardCount; ++b) {
    watch.boardNo = b;
    // Indexed by the rule constants, which must therefore stay 0 and 1.
    int winners[2] = {};
    for (const int rule : {kFixedRule, kFreeRule}) {
      watch.rule = rule;
      // Starts the shown count afresh, so that it does not carry over from the search before.
      watch.positions = 0;
      winners[rule] = SolveBoard(library, {b, rule, 1, limit, threads}, &watch.positions).winner;
    }
    const int width = library.BoardWidths[static_cast<std::size_t>(b)];
    const int height = library.BoardHeights[static_cast<std::size_t>(b)];
    // The line is written in one go with the drawing held back, so no progress text can land
    // between its fields.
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

// Cells (2, 2) and (3, 4) give "2,2+3,4"; the plus sign is put only before a cell that follows
// another. No cells give an empty text.
std::string CellsText(const std::vector<std::pair<int, int>>& cells) {
  std::string text;
  for (const auto& [x, y] : cells)
    text += (text.empty() ? "" : "+") + std::to_string(x) + "," + std::to_string(y);
  return text;
}

nlohmann::ordered_json CellsJson(const std::vector<std::pair<int, int>>& cells) {
  // Made an array from the start, since a fresh JSON value is null and would stay null for an
  // empty list.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& [x, y] : cells)
    list.push_back({x, y});
  return list;
}

// Checks the options, loads the board and has the solver go through the layouts, writing a line
// for each as it is reported. The totals and the list of flips come from the `ChipFairness`
// returned at the end, so nothing is added up here.
int SolveChips(const Arguments& args, const Streams& streams, double limit) {
  args.ExpectPositionals(2, 2, "FILE BOARD");
  if (args.Value("--turn"))
    throw UsageError("--turn cannot go with --chips: chips are laid before the first move");
  solver::ChipFairnessRequest request;
  // The option is present, as `RunSolve` comes here only when it was given.
  request.chips = static_cast<int>(ParseCount(*args.Value("--chips"), "--chips", 1, 2));
  request.placeRule = ParseRule(args.Value("--rule").value_or("fixed"), "--rule");
  request.timeLimitSeconds = limit;
  request.threads = ParseThreads(args);
  const BoardLibrary library = LoadLibrary(args.Positionals()[0]);
  const int boardNo = ParseBoardNumber(args.Positionals()[1], library);
  const auto b = static_cast<std::size_t>(boardNo);
  request.board = library.BoardCells[b];
  request.width = library.BoardWidths[b];
  request.height = library.BoardHeights[b];
  // The layouts are listed here only to be counted, so that the progress line can say "of N" from
  // the start.
  const std::size_t count =
      solver::ChipLayouts(request.board, request.width, request.height, request.chips).size();

  const bool json = args.Flag("--json");
  std::ostream& out = streams.out;
  std::atomic<std::int64_t> positions = 0;
  // Stays negative while the board without chips is being solved; from 0 on it is the number of
  // layouts finished.
  std::atomic<int> done = -1;
  request.progress = &positions;
  request.layoutsDone = &done;
  // Stands outside the block so that the results outlive the progress line, which the end of the
  // block clears.
  solver::ChipFairness fairness;
  {
    Progress progress(
        &streams.err, args.Flag("--quiet") ? 0 : streams.progressColumns, [&](double seconds) {
          // Read once, so that the test and the number shown come from the same value even if the
          // solver moves on in between.
          const int finished = done.load();
          // The layout being worked on is one past those finished, but no more than `count`: with
          // 9 layouts, 3 finished shows "layout 4 of 9", and 9 finished shows 9 and not 10.
          const std::string which = finished < 0
                                        ? std::string("without chips")
                                        : "layout " +
                                              std::to_string(std::min<std::size_t>(
                                                  static_cast<std::size_t>(finished) + 1, count)) +
                                              " of " + std::to_string(count);
          return "board " + std::to_string(boardNo) + ", " + which + ": " +
                 PositionsText(positions.load(std::memory_order_relaxed)) + ", " +
                 ElapsedText(seconds);
        });
    if (!json)
      progress.Between([&] { out << "chips\tchance\twinner\tflips\n"; });
    fairness = solver::AnalyseChips(request, [&](const solver::LayoutResult& r) {
      progress.Between([&] {
        if (json) {
          WriteJsonLine(out, {{"chips", CellsJson(r.layout.cells)},
                              {"chance", r.layout.chance},
                              {"winner", WinnerJson(r.winner)},
                              {"flips", r.flips}});
          return;
        }
        // A stream of its own keeps the precision from staying set on `out`. The six digits are
        // significant ones, so 0.11538461 becomes 0.115385.
        std::ostringstream chance;
        chance << std::setprecision(6) << r.layout.chance;
        out << CellsText(r.layout.cells) << '\t' << chance.str() << '\t' << WinnerText(r.winner)
            << '\t' << (r.flips ? "yes" : "no") << '\n';
      });
    });
  }
  // A double, so that the shares below are not cut to whole numbers: 8 of 9 gives 0.889 and not 0.
  // With no layouts it is 1, which avoids dividing by zero.
  const double layouts = fairness.layouts > 0 ? fairness.layouts : 1;
  // Points into `fairness.results`, which must not change while the list is in use.
  std::vector<const solver::LayoutResult*> flips;
  for (const auto& r : fairness.results) {
    if (r.flips)
      flips.push_back(&r);
  }
  if (json) {
    // The ordered JSON type keeps its keys in the order they are added, so the parts added below
    // follow these in the output.
    nlohmann::ordered_json line = {{"board", boardNo},
                                   {"rule", RuleName(request.placeRule)},
                                   {"chips", request.chips},
                                   {"limit", limit},
                                   {"verdict", WinnerJson(fairness.verdict)},
                                   {"layouts", fairness.layouts}};
    // Indexed like `wins` and `chance`: entry 0 is for the undecided layouts, 1 and 2 for the
    // players. The loop puts the undecided ones last.
    constexpr const char* kNames[] = {"unknown", "first", "second"};
    for (const std::size_t seat : {1u, 2u, 0u}) {
      line[kNames[seat]] = {{"layouts", fairness.wins[seat]},
                            {"share", fairness.wins[seat] / layouts},
                            {"chance", fairness.chance[seat]}};
    }
    nlohmann::ordered_json flipList = nlohmann::ordered_json::array();
    for (const auto* r : flips)
      flipList.push_back(CellsJson(r->layout.cells));
    line["flips"] = flipList;
    WriteJsonLine(out, line);
    return 0;
  }
  // Takes a fraction and not a percentage: 0.8889 gives "88.9%". Its own stream keeps the fixed
  // format away from `out`.
  const auto percent = [](double fraction) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << fraction * 100 << "%";
    return text.str();
  };
  // A limit of 0 is written as "none", since "0.0 s" would read as no time at all; 60 becomes "1
  // min 00 s".
  out << "board " << boardNo << " (" << request.width << "x" << request.height << "), "
      << RuleName(request.placeRule) << " rule, " << request.chips
      << (request.chips == 1 ? " chip" : " chips") << ", limit "
      << (limit == 0 ? std::string("none") : ElapsedText(limit)) << "\n"
      << "winner without chips: " << WinnerText(fairness.verdict) << "\n"
      << "layouts: " << fairness.layouts << "\n";
  constexpr const char* kLabels[] = {"unknown", "first", "second"};
  for (const std::size_t seat : {1u, 2u, 0u}) {
    out << kLabels[seat] << ": " << fairness.wins[seat] << " ("
        << percent(fairness.wins[seat] / layouts) << "), chance " << percent(fairness.chance[seat])
        << "\n";
  }
  out << "flips:";
  if (flips.empty())
    out << " none";
  for (const auto* r : flips)
    out << ' ' << CellsText(r->layout.cells);
  out << "\n";
  return 0;
}

}  // namespace

// Reads the options that the three forms share, settles the limit and hands over to `SolveAll` or
// `SolveChips`; what is left is the search of one board. Running out of time is an answer and not
// an error, so an unknown winner also returns 0.
int RunSolve(const std::vector<std::string>& words, const Streams& streams) {
  std::ostream& out = streams.out;
  const Arguments args(words, {{"--rule", RuleTakes()},
                               {"--turn", SeatTakes()},
                               {"--limit", SecondsTakes()},
                               {"--chips", CountTakes(1, 2)},
                               {"--threads", CountTakes(1, kMaxThreads)},
                               {"--all", ""},
                               {"--json", ""},
                               {"--quiet", ""}});
  if (args.Help()) {
    out << kHelp;
    return 0;
  }
  const bool all = args.Flag("--all");
  const auto limitText = args.Value("--limit");
  const bool chips = args.Value("--chips").has_value();
  // A limit from the command line comes first, even a 0. Otherwise the forms with many searches
  // get 60 seconds for each, and a single board gets 0, which means no limit.
  const double limit = limitText      ? ParseSeconds(*limitText, "--limit")
                       : all || chips ? kAllBoardsLimit
                                      : 0;
  // Must come before the two branches below, or `--all` would win and `--chips` would be ignored.
  if (all && chips)
    throw UsageError("--chips cannot go with --all: it takes one board");
  if (all)
    return SolveAll(args, streams, limit);
  if (chips)
    return SolveChips(args, streams, limit);

  args.ExpectPositionals(2, 2, "FILE BOARD");
  BoardSearch search;
  search.rule = ParseRule(args.Value("--rule").value_or("fixed"), "--rule");
  search.turn = ParseSeat(args.Value("--turn").value_or("1"), "--turn");
  search.limit = limit;
  search.threads = ParseThreads(args);
  const BoardLibrary library = LoadLibrary(args.Positionals()[0]);
  search.boardNo = ParseBoardNumber(args.Positionals()[1], library);
  // Filled inside the block and printed after it, when the progress line has been cleared.
  solver::SolveResult result;
  {
    std::atomic<std::int64_t> positions = 0;
    // Needs no `Between`, as nothing is printed while the search runs. It is declared after the
    // counter, so its thread ends before the counter goes away.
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
    // A slot is given only when the player to move wins: with turn 2 and winner 1, or with an
    // unknown winner, the move is null. The seconds are rounded to thousandths, so 0.40217 becomes
    // 402 / 1000, or 0.402.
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
  // The same condition as in the JSON form, but here the whole line is left out when there is no
  // winning move.
  if (result.winner == search.turn)
    out << "move: " << result.slotIndex << "\n";
  out << "nodes: " << result.nodes << "\n"
      << "seconds: " << std::fixed << std::setprecision(3) << result.seconds << "\n";
  return 0;
}

}  // namespace tatayoko::cli
