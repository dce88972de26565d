// `review`: a game move by move under perfect play, and the moves that gave the win away.
#include <atomic>
#include <cctype>
#include <ostream>
#include <sstream>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "game/settings.h"
#include "solver/review.h"
#include "solver/solver.h"

namespace tatayoko::cli {
namespace {

// Seconds for one position when `--limit` is not given. A given 0 is passed on as it is and does
// not fall back to this.
constexpr double kDefaultLimit = 60;

constexpr char kHelp[] =
    "usage: tatayoko-cli review FILE BOARD MOVES... [--rule fixed|free] [--limit SECONDS]\n"
    "                           [--threads N] [--json] [--quiet]\n"
    "\n"
    "Goes through a game on board BOARD of FILE, as it stands in the file (chips written in\n"
    "as chip codes), and tells for each move who wins with perfect play before it and after\n"
    "it. MOVES are slot numbers, the first player's move first, as 'play --moves' prints\n"
    "them: separate words, or one word with the numbers apart. The game may be finished or\n"
    "not. Prints a header and one tab-separated line per move as soon as it is known:\n"
    "  move     number of the move, from 1\n"
    "  player   1 or 2, the player who made it\n"
    "  slot     its slot: 0..71 horizontal, 72..143 vertical\n"
    "  before   who wins before the move: 1, 2 or unknown (not decided in time)\n"
    "  after    who wins after it\n"
    "  lost     yes: the move gave the win away; no; unknown\n"
    "  better   a placement that keeps the win where the move did not, else -\n"
    "and then one line 'given away: N...' (the moves that gave the win away) or\n"
    "'given away: none'. A move that cannot be played where it stands, or one after the end\n"
    "of the game, is refused by its number before anything is searched.\n"
    "\n"
    "options:\n"
    "  --rule fixed|free    placement rule (default fixed)\n"
    "  --limit SECONDS      the longest search of one position (default 60); 0 means no\n"
    "                       limit; a position not decided in time is unknown, never guessed\n"
    "  --threads N          search with N threads, 1 to 256 (default: one on each core)\n"
    "  --json               one JSON object a line instead of the table, one per move:\n"
    "                       {\"move\": 1, \"player\": 1, \"slot\": 89, \"before\": 1,\n"
    "                        \"after\": 2, \"lost\": true, \"better\": 80}\n"
    "                       (before and after null when unknown, lost null when unknown,\n"
    "                       better null unless given), then the summary:\n"
    "                       {\"board\": 2, \"rule\": \"fixed\", \"limit\": 60, \"moves\": 4,\n"
    "                        \"givenAway\": [1, 2, 3]}\n"
    "  --quiet              no progress line (it is drawn only when standard error is a\n"
    "                       terminal: move n of N, positions searched, time)\n"
    "  -h, --help           show this help\n";

std::string WinnerText(int winner) {
  return winner == solver::kUnknownWinner ? "unknown" : std::to_string(winner);
}

// The null pointer turns into a JSON null, so a reader of the output can tell an undecided
// position from a seat number without knowing the solver's own constant.
nlohmann::ordered_json WinnerJson(int winner) {
  if (winner == solver::kUnknownWinner)
    return nullptr;
  return winner;
}

// The moves of the command line: every word, and within a word every number apart.
std::vector<int> ParseMoves(const std::vector<std::string>& words) {
  std::vector<int> moves;
  for (const std::string& word : words) {
    // Reading from a stream splits at white space, so the single word "89 80" gives the same two
    // moves as the words 89 and 80.
    std::istringstream numbers(word);
    std::string number;
    bool any = false;
    while (numbers >> number) {
      any = true;
      // Counts through the whole game and not within the word: with "89 80" read before it, a bad
      // number in the next word is reported as move 3.
      const std::string name = "move " + std::to_string(moves.size() + 1);
      moves.push_back(static_cast<int>(ParseCount(number, name, 0, kSlotCount - 1)));
    }
    // An empty or blank word holds no number, so the loop above never sees it. Without this test
    // it would be dropped without a word to the user.
    if (!any)
      throw UsageError("move " + std::to_string(moves.size() + 1) + " takes " +
                       CountTakes(0, kSlotCount - 1) + ", not " + Quoted(word));
  }
  return moves;
}

}  // namespace

// Everything that can be refused is checked before the first output: options and move numbers
// first, then the board file and board number, then the moves on the board. A refused game
// therefore prints no header. After that, each move's line is written as the solver reports it,
// and the summary last.
int RunReview(const std::vector<std::string>& words, const Streams& streams) {
  std::ostream& out = streams.out;
  const Arguments args(words, {{"--rule", RuleTakes()},
                               {"--limit", SecondsTakes()},
                               {"--threads", CountTakes(1, kMaxThreads)},
                               {"--json", ""},
                               {"--quiet", ""}});
  if (args.Help()) {
    out << kHelp;
    return 0;
  }
  // The file, the board and at least one move; there is no upper bound on the moves.
  args.ExpectPositionals(3, SIZE_MAX, "FILE BOARD MOVES...");
  const auto& positionals = args.Positionals();
  solver::ReviewRequest request;
  request.placeRule = ParseRule(args.Value("--rule").value_or("fixed"), "--rule");
  const auto limitText = args.Value("--limit");
  request.timeLimitSeconds = limitText ? ParseSeconds(*limitText, "--limit") : kDefaultLimit;
  request.threads = ParseThreads(args);
  // The first two words are the file and the board; the rest are moves. The check above makes sure
  // that there are at least two to skip.
  request.moves = ParseMoves({positionals.begin() + 2, positionals.end()});
  const BoardLibrary library = LoadLibrary(positionals[0]);
  const int boardNo = ParseBoardNumber(positionals[1], library);
  // The board number is itself the index into the library's lists, with nothing subtracted.
  const auto b = static_cast<std::size_t>(boardNo);
  request.board = library.BoardCells[b];
  request.width = library.BoardWidths[b];
  request.height = library.BoardHeights[b];
  try {
    solver::CheckMoves(request);
  } catch (const solver::IllegalMove& e) {
    // Turned into a usage error, so that a move that cannot be played is reported in the same way
    // as a badly written one.
    throw UsageError(e.what());
  }

  const bool json = args.Flag("--json");
  // These two are read by the drawing thread while the review runs, so they are atomic. They stand
  // outside the block below, so they still exist when the end of the block stops that thread.
  std::atomic<std::int64_t> positions = 0;
  std::atomic<int> reviewed = 0;
  std::vector<int> givenAway;
  {
    // Lives only in this block: its end joins the drawing thread and clears the line before the
    // summary is printed.
    Progress progress(&streams.err, args.Flag("--quiet") ? 0 : streams.progressColumns,
                      [&, count = request.moves.size()](double seconds) {
                        // `reviewed` is the last move finished, so the one being worked on is the
                        // next: after move 3 of 8 the line says "move 4 of 8". The position count
                        // is only shown and guards no other data, so a relaxed read is enough.
                        return "move " + std::to_string(reviewed.load() + 1) + " of " +
                               std::to_string(count) + ": " +
                               PositionsText(positions.load(std::memory_order_relaxed)) + ", " +
                               ElapsedText(seconds);
                      });
    request.progress = &positions;
    if (!json)
      progress.Between([&] { out << "move\tplayer\tslot\tbefore\tafter\tlost\tbetter\n"; });
    solver::ReviewGame(request, [&](const solver::MoveReview& r) {
      reviewed.store(r.number);
      // Kept for the summary, as the lines themselves are written at once and not stored.
      if (r.gaveAway)
        givenAway.push_back(r.number);
      // Holds the drawing thread back until the whole line is out. The function inside must not
      // call `Between` again, since the mutex cannot be taken twice by one thread.
      progress.Between([&] {
        if (json) {
          // An unknown loss is tested before `gaveAway`, so that it shows as null and not as
          // false. A negative `alternative` means that there is none to show. The text form below
          // follows the same two rules.
          WriteJsonLine(out,
                        {{"move", r.number},
                         {"player", r.seat},
                         {"slot", r.slot},
                         {"before", WinnerJson(r.before)},
                         {"after", WinnerJson(r.after)},
                         {"lost", r.gaveAwayUnknown ? nlohmann::ordered_json()
                                                    : nlohmann::ordered_json(r.gaveAway)},
                         {"better", r.alternative < 0 ? nlohmann::ordered_json()
                                                      : nlohmann::ordered_json(r.alternative)}});
          return;
        }
        out << r.number << '\t' << r.seat << '\t' << r.slot << '\t' << WinnerText(r.before) << '\t'
            << WinnerText(r.after) << '\t'
            << (r.gaveAwayUnknown ? "unknown"
                : r.gaveAway      ? "yes"
                                  : "no")
            << '\t' << (r.alternative < 0 ? std::string("-") : std::to_string(r.alternative))
            << '\n';
      });
    });
  }
  // The progress line is gone by now, so the summary goes straight to `out`. It gives the limit in
  // force, the default included.
  if (json) {
    WriteJsonLine(out, {{"board", boardNo},
                        {"rule", RuleName(request.placeRule)},
                        {"limit", request.timeLimitSeconds},
                        {"moves", request.moves.size()},
                        {"givenAway", givenAway}});
    return 0;
  }
  // Each part that follows brings its own leading space, which gives "given away: 1 2 3" or "given
  // away: none" with no space at the end.
  out << "given away:";
  if (givenAway.empty())
    out << " none";
  for (const int number : givenAway)
    out << ' ' << number;
  out << '\n';
  return 0;
}

}  // namespace tatayoko::cli
