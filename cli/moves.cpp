// `moves`: the computer's scores for the candidates of one position, in candidate order.
#include <ostream>

#include "ai/computer.h"
#include "cli/args.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "game/settings.h"
#include "platform/headless_platform.h"

namespace tatayoko::cli {
namespace {

// Builds a position from a board of the file, a seat and a rule, lets the computer score it and
// prints the candidates. The options are checked before the file is read, but the board number
// only afterwards, since its upper bound is the number of boards in the file. State and settings
// are complete before the computer is created from them. Both output forms then read the same
// candidate arrays, which count from 1.
constexpr char kHelp[] =
    "usage: tatayoko-cli moves FILE BOARD --turn 1|2 --rule fixed|free [--colors red-blue|brown]\n"
    "                          [--json]\n"
    "\n"
    "Scores every move open to seat --turn on board BOARD of FILE as it stands in the file,\n"
    "as the computer does at levels 2 and 3: any cell code other than 1 counts as occupied,\n"
    "so a position is written as a board. Prints a header line and one tab-separated line\n"
    "per candidate in candidate order:\n"
    "  n      number of the candidate\n"
    "  slot   place of the domino: 0..71 horizontal, 72..143 vertical\n"
    "  x, y   column and row of its left or upper cell\n"
    "  score  fixed rule: the mover's safe placements less the opponent's;\n"
    "         free rule: the placements left to the opponent\n"
    "\n"
    "options:\n"
    "  --turn 1|2                 the seat to move (1 first, 2 second)\n"
    "  --rule fixed|free          fixed: first vertical, second horizontal; free: either way\n"
    "  --colors red-blue|brown    domino colours (default red-blue)\n"
    "  --json                     one JSON object per candidate, a line each, instead of the\n"
    "                             table: {\"n\": 1, \"slot\": 72, \"x\": 1, \"y\": 1, \"score\": "
    "0}\n"
    "  -h, --help                 show this help\n";

}  // namespace

int RunMoves(const std::vector<std::string>& words, const Streams& streams) {
  std::ostream& out = streams.out;
  const Arguments args(words, {{"--turn", SeatTakes()},
                               {"--rule", RuleTakes()},
                               {"--colors", ColorsTakes()},
                               {"--json", ""}});
  if (args.Help()) {
    out << kHelp;
    return 0;
  }
  args.ExpectPositionals(2, 2, "FILE BOARD");
  const int turn = ParseSeat(args.Required("--turn"), "--turn");
  Settings settings;
  settings.PlaceRule = ParseRule(args.Required("--rule"), "--rule");
  // The default passes through the same parser as a typed value, so the codes behind "red-blue"
  // are not repeated here.
  settings.DominoColor = ParseColors(args.Value("--colors").value_or("red-blue"), "--colors");

  const BoardLibrary library = LoadLibrary(args.Positionals()[0]);
  const int boardNo = ParseBoardNumber(args.Positionals()[1], library);
  GameState state = StateForBoard(library, boardNo);
  // StateForBoard leaves seat 1 to move, so the seat asked for has to be set after it and before
  // the moves are scored.
  state.Turn = turn;

  HeadlessPlatform random;  // scoring draws nothing; the computer only needs a source
  Computer computer(state, settings, random);
  // The order matters: the list is cleared first, then scored, and the loops below read CandCount
  // and the Cand arrays as ScoreMoves leaves them.
  computer.ClearCandidates();
  computer.ScoreMoves();

  // With no candidates this form prints nothing at all, while the table still prints its header
  // line.
  if (args.Flag("--json")) {
    for (int n = 1; n <= computer.CandCount; ++n) {
      WriteJsonLine(out, {{"n", n},
                          {"slot", computer.CandSlot[n]},
                          {"x", computer.CandX[n]},
                          {"y", computer.CandY[n]},
                          {"score", computer.CandScore[n]}});
    }
    return 0;
  }
  out << "n\tslot\tx\ty\tscore\n";
  for (int n = 1; n <= computer.CandCount; ++n) {
    out << n << '\t' << computer.CandSlot[n] << '\t' << computer.CandX[n] << '\t'
        << computer.CandY[n] << '\t' << computer.CandScore[n] << '\n';
  }
  return 0;
}

}  // namespace tatayoko::cli
