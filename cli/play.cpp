// `play`: computer against computer through the game's own flow, so that chips, the level
// policy and the winner rule are exactly the game's; only the pause is skipped, by firing
// the game's timers at once.
#include "cli/play.h"

#include <atomic>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "cli/stats.h"
#include "game/game.h"
#include "game/game_view.h"
#include "game/settings.h"
#include "platform/headless_platform.h"
#include "solver/solver.h"

namespace tatayoko::cli {
namespace {

// Plays a match between two computer seats by driving the game's own Game object without a window,
// and reports the wins of each. RunPlay turns the command line into MatchSettings, PlayMatch plays
// the games one after another, and RunPlay prints the totals as text or JSON. After each game
// PlayMatch hands the slots gathered by MoveRecorder to a callback, which counts the game for the
// progress line and prints its moves if asked. Arrays by seat are read at entries 1 and 2.
constexpr int kMaxGames = 10'000'000;

constexpr char kHelp[] =
    "usage: tatayoko-cli play FILE BOARD --first LEVEL --second LEVEL [OPTIONS]\n"
    "\n"
    "Plays games between two computer seats on board BOARD of FILE, with the game's level\n"
    "policy, chips and winner rule and without the pause between moves, and prints the games\n"
    "won by each seat with the rate and its 95% confidence interval (Wilson score interval).\n"
    "\n"
    "options:\n"
    "  --first LEVEL              level 1, 2, 3 or perfect of the first seat (vertical under\n"
    "                             the fixed rule)\n"
    "  --second LEVEL             level 1, 2, 3 or perfect of the second seat\n"
    "  --limit SECONDS            only with a perfect seat: the time it may think about a move\n"
    "                             (default 2, 0 for no limit); a position it cannot decide in\n"
    "                             time, or has lost, gets the level-3 choice\n"
    "  --threads N                only with a perfect seat: its search threads, 1 to 256\n"
    "                             (default: one on each core)\n"
    "  --rule fixed|free          placement rule (default fixed)\n"
    "  --chips 0|1|2              blocking chips laid before each game (default 0)\n"
    "  --colors red-blue|brown    domino colours, which also colour the chips (default red-blue)\n"
    "  --games N                  number of games, 1..10000000 (default 1000)\n"
    "  --seed S                   seed of the random source (default 1); the same seed gives\n"
    "                             the same games, as long as the perfect player decides the\n"
    "                             same positions in time\n"
    "  --moves                    print each game's moves as slot numbers, one game a line,\n"
    "                             as soon as it ends\n"
    "  --json                     JSON, one value a line: with --moves one line per game,\n"
    "                             {\"game\": 1, \"winner\": 2, \"moves\": [75, 3, 81]}, then the\n"
    "                             result: {\"board\": 1, \"width\": 6, \"height\": 6,\n"
    "                             \"rule\": \"fixed\", \"chips\": 0, \"colors\": \"red-blue\",\n"
    "                             \"games\": 1000, \"seed\": 1, \"limit\": null, \"first\": SEAT,\n"
    "                             \"second\": SEAT}, where SEAT is {\"level\": 3 or \"perfect\",\n"
    "                             \"wins\": 996, \"rate\": 0.996, \"low\": 0.990, \"high\": "
    "0.998}\n"
    "                             (fractions; limit is null without a perfect seat)\n"
    "  --quiet                    no progress line (it is drawn only when standard error is\n"
    "                             a terminal: games played of N)\n"
    "  -h, --help                 show this help\n";

// The order counts: ParseLevel turns the index into the level, so "perfect" has to stay fourth.
constexpr std::initializer_list<std::string_view> kLevels = {"1", "2", "3", "perfect"};

// Keeps the slots of the dominoes shown since the board was last cleared: the moves of the
// game in play, in order.
class MoveRecorder : public NullView {
 public:
  // The list holds a single game only if the window is cleared before that game's first domino;
  // otherwise the moves of successive games would run together.
  void ClearWindow() override { slots_.clear(); }
  void ShowDomino(int slotIndex, int) override { slots_.push_back(slotIndex); }
  const std::vector<int>& slots() const { return slots_; }

 private:
  std::vector<int> slots_;
};

// A seat's level: 1..3, or "perfect", which plays at level 3 when the solver gives no move.
int ParseLevel(const std::string& text, std::string_view option, bool& perfect) {
  // "3" gives index 2 and "perfect" index 3, yet both return level 3; only the flag tells them
  // apart.
  const std::size_t choice = ParseChoice(text, option, kLevels);
  perfect = choice == 3;
  return perfect ? 3 : static_cast<int>(choice) + 1;
}

std::string Percent(double fraction) {
  std::ostringstream text;
  // Takes a fraction, not a percentage: 0.996 gives "99.6%" and 1 gives "100.0%".
  text << std::fixed << std::setprecision(1) << 100.0 * fraction << "%";
  return text.str();
}

}  // namespace

MatchResult PlayMatch(const BoardLibrary& library, const MatchSettings& match,
                      const std::function<void(const std::vector<int>&, int)>& onGame) {
  // Settings, platform and view are declared before the game and so outlive it; the override below
  // also keeps a reference to the settings.
  Settings settings;
  // Seeded once for the whole match. Seeding inside the loop would start every game from the same
  // random sequence.
  HeadlessPlatform platform(match.seed);
  MoveRecorder view;
  Game game(settings, platform, view);
  game.FormLoad(library);
  // Both seats have to be computers, since nothing here supplies a person's moves.
  settings.PlayerKind = {0, kComputer, kComputer};
  settings.PlaceRule = match.placeRule;
  settings.ChipCount = match.chipCount;
  settings.DominoColor = match.dominoColor;
  game.BoardNumberChanged(match.boardNo);
  game.SetSeatLevel(1, match.levels[1]);
  game.SetSeatLevel(2, match.levels[2]);
  if (match.perfect[1] || match.perfect[2]) {
    // The override is asked for either seat, so it has to turn away the one that is not perfect:
    // with "perfect" against "1", seat 2 gets -1 and keeps its own level's choice. The request is
    // filled afresh from the current state on each call, because the board changes with every
    // move.
    game.SetChoiceOverride([&game, &settings, &match](int seat) {
      if (!match.perfect[static_cast<std::size_t>(seat)])
        return -1;
      const GameState& state = game.State();
      solver::SolveRequest request;
      request.board = state.Board;
      request.width = state.BoardWidth;
      request.height = state.BoardHeight;
      request.placeRule = settings.PlaceRule;
      request.turn = seat;
      request.timeLimitSeconds = match.perfectLimit;
      request.threads = match.perfectThreads;
      return solver::Solve(request).slotIndex;  // -1 when lost or undecided
    });
  }

  MatchResult result;
  for (int g = 0; g < match.games; ++g) {
    game.StartCommand();
    // StartCommand only sets the game going; the moves are made as the timers fire, so the winner
    // can be read only after this call.
    platform.RunTimers();
    // A game still in play, or a winner other than 1 or 2, ends the match with an exception rather
    // than being counted. Every match that returns therefore has wins that add up to its games.
    const int winner = game.State().Winner;
    if (game.Playing() || (winner != 1 && winner != 2))
      throw std::logic_error("a game did not come to an end");
    ++result.games;
    ++result.wins[static_cast<std::size_t>(winner)];
    // The callback may be empty. The slots it receives belong to the recorder and change with the
    // next game, so a caller that wants to keep them has to copy them.
    if (onGame)
      onGame(view.slots(), winner);
  }
  return result;
}

int RunPlay(const std::vector<std::string>& words, const Streams& streams) {
  std::ostream& out = streams.out;
  // The ranges here serve the messages about values, while the parsing calls below pass their own
  // bounds; a changed limit has to be changed in both places.
  const Arguments args(words, {{"--first", ChoiceTakes(kLevels)},
                               {"--second", ChoiceTakes(kLevels)},
                               {"--rule", RuleTakes()},
                               {"--chips", CountTakes(0, 2)},
                               {"--colors", ColorsTakes()},
                               {"--games", CountTakes(1, kMaxGames)},
                               {"--seed", CountTakes(0, UINT64_MAX)},
                               {"--limit", SecondsTakes()},
                               {"--threads", CountTakes(1, kMaxThreads)},
                               {"--moves", ""},
                               {"--json", ""},
                               {"--quiet", ""}});
  if (args.Help()) {
    out << kHelp;
    return 0;
  }
  args.ExpectPositionals(2, 2, "FILE BOARD");
  MatchSettings match;
  match.levels[1] = ParseLevel(args.Required("--first"), "--first", match.perfect[1]);
  match.levels[2] = ParseLevel(args.Required("--second"), "--second", match.perfect[2]);
  // ParseLevel sets the perfect flags through its last argument, so both levels have to be parsed
  // before this line.
  const bool perfectSeat = match.perfect[1] || match.perfect[2];
  // The value is parsed before the seats are looked at, so a malformed limit is reported as such
  // even when no seat is perfect.
  if (const auto limit = args.Value("--limit")) {
    match.perfectLimit = ParseSeconds(*limit, "--limit");
    if (!perfectSeat)
      throw UsageError(
          "--limit is the thinking time of a perfect seat, and neither --first "
          "nor --second is perfect");
  }
  match.perfectThreads = ParseThreads(args);
  // 0 stands for an option not given, since the smallest value accepted is 1. Even "--threads 1"
  // is therefore refused without a perfect seat.
  if (match.perfectThreads != 0 && !perfectSeat)
    throw UsageError(
        "--threads are the search threads of a perfect seat, and neither --first nor "
        "--second is perfect");
  match.placeRule = ParseRule(args.Value("--rule").value_or("fixed"), "--rule");
  match.chipCount =
      static_cast<int>(ParseCount(args.Value("--chips").value_or("0"), "--chips", 0, 2));
  // The word is kept beside the parsed codes because the JSON result prints it as typed.
  const std::string colors = args.Value("--colors").value_or("red-blue");
  match.dominoColor = ParseColors(colors, "--colors");
  // The upper bound of ten million fits an int, so the cast loses nothing.
  match.games =
      static_cast<int>(ParseCount(args.Value("--games").value_or("1000"), "--games", 1, kMaxGames));
  match.seed = ParseCount(args.Value("--seed").value_or("1"), "--seed", 0, UINT64_MAX);
  const bool showMoves = args.Flag("--moves");
  const bool json = args.Flag("--json");

  const BoardLibrary library = LoadLibrary(args.Positionals()[0]);
  match.boardNo = ParseBoardNumber(args.Positionals()[1], library);

  // Declared outside the block below so that it outlives the progress object, whose text function
  // reads it by reference.
  std::atomic<int> played = 0;
  MatchResult result;
  {
    // The enclosing block ends this object before the summary is printed. With --quiet it gets a
    // width of 0, the same as when standard error is no terminal.
    Progress progress(&streams.err, args.Flag("--quiet") ? 0 : streams.progressColumns,
                      [&played, games = match.games](double seconds) {
                        return "game " + std::to_string(played.load(std::memory_order_relaxed)) +
                               " of " + std::to_string(games) + ", " + ElapsedText(seconds);
                      });
    result = PlayMatch(library, match, [&](const std::vector<int>& slots, int winner) {
      // Only this callback writes the counter, and PlayMatch calls it from one thread, so a load
      // and a store are enough. Relaxed order will do because the progress text needs the number
      // alone and no other data published with it.
      const int game = played.load(std::memory_order_relaxed) + 1;
      played.store(game, std::memory_order_relaxed);
      if (!showMoves)
        return;
      progress.Between([&] {
        // The returns in this inner function leave only it, not the callback or the match.
        if (json) {
          WriteJsonLine(out, {{"game", game}, {"winner", winner}, {"moves", slots}});
          return;
        }
        // Slots 75, 3 and 81 print as "75 3 81". A game without moves still gets its empty line,
        // so line numbers and game numbers stay in step.
        for (std::size_t i = 0; i < slots.size(); ++i)
          out << (i > 0 ? " " : "") << slots[i];
        out << "\n";
      });
    });
  }

  const auto width = library.BoardWidths[match.boardNo];
  const auto height = library.BoardHeights[match.boardNo];
  if (json) {
    // A default-constructed value is JSON null, which marks a match without a perfect seat; a
    // limit of 0 given for a perfect seat prints as 0 instead.
    nlohmann::ordered_json line = {
        {"board", match.boardNo},
        {"width", width},
        {"height", height},
        {"rule", RuleName(match.placeRule)},
        {"chips", match.chipCount},
        {"colors", colors},
        {"games", result.games},
        {"seed", match.seed},
        {"limit",
         perfectSeat ? nlohmann::ordered_json(match.perfectLimit) : nlohmann::ordered_json()}};
    // The seats are added after the other keys, and ordered_json keeps them last, first seat
    // before second.
    for (int seat = 1; seat <= 2; ++seat) {
      const auto s = static_cast<std::size_t>(seat);
      const int wins = result.wins[s];
      // The number of games is at least 1, so the rate below never divides by zero; its cast keeps
      // 996 of 1000 from becoming 0 in whole-number division.
      const Interval interval = WilsonInterval(wins, result.games);
      line[seat == 1 ? "first" : "second"] = {
          {"level", match.perfect[s] ? nlohmann::ordered_json("perfect")
                                     : nlohmann::ordered_json(match.levels[s])},
          {"wins", wins},
          {"rate", static_cast<double>(wins) / result.games},
          {"low", interval.low},
          {"high", interval.high}};
    }
    WriteJsonLine(out, line);
    return 0;
  }
  out << "board " << match.boardNo << " (" << width << "x" << height << "), "
      << RuleName(match.placeRule) << " rule, " << match.chipCount
      << (match.chipCount == 1 ? " chip, " : " chips, ") << result.games
      << (result.games == 1 ? " game, seed " : " games, seed ") << match.seed << "\n";
  // The empty entry 0 lets the seat number serve as the index.
  constexpr const char* kSeatNames[] = {"", "first", "second"};
  for (int seat = 1; seat <= 2; ++seat) {
    const int wins = result.wins[static_cast<std::size_t>(seat)];
    const Interval interval = WilsonInterval(wins, result.games);
    // With 996 wins in 1000 games at level 3 the first seat's line reads "first (level 3): 996
    // wins, 99.6% [99.0%, 99.8%]".
    out << kSeatNames[seat] << " ("
        << (match.perfect[static_cast<std::size_t>(seat)]
                ? std::string("perfect")
                : "level " + std::to_string(match.levels[static_cast<std::size_t>(seat)]))
        << "): " << wins << (wins == 1 ? " win, " : " wins, ")
        << Percent(static_cast<double>(wins) / result.games) << " [" << Percent(interval.low)
        << ", " << Percent(interval.high) << "]\n";
  }
  return 0;
}

}  // namespace tatayoko::cli
