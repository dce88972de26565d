// `check`: reads a board file with the game's own reader and shows every board with the
// counts that matter to a board maker.
#include <ostream>

#include "cli/args.h"
#include "cli/commands.h"
#include "game/rules.h"

namespace tatayoko::cli {
namespace {

constexpr char kHelp[] =
    "usage: tatayoko-cli check [FILE]\n"
    "\n"
    "Reads FILE (default: the BANDATA.txt beside this program) with the game's reader and\n"
    "shows each board as a picture, one character per cell, with its number of empty cells\n"
    "and of open vertical and horizontal placements. A faulty file is reported as the game\n"
    "reports it at start-up, FILE:LINE: message, with exit status 1.\n";

// Indexed by cell code 0..8.
constexpr char kCellChars[] = {'.', 'o', 'R', 'B', 'W', 'r', 'b', 'w', '#'};
static_assert(sizeof kCellChars == kLargestCellCode + 1);

constexpr char kLegend[] =
    "legend: . no cell, o empty, R B W domino (red, blue, brown), r b w chip (red, blue, "
    "brown), # blocked";

}  // namespace

int RunCheck(const std::vector<std::string>& words, std::ostream& out, std::ostream&) {
  const Arguments args(words, {});
  if (args.Help()) {
    out << kHelp;
    return 0;
  }
  args.ExpectPositionals(0, 1, "[FILE]");
  const std::string path = args.Positionals().empty() ? DefaultBoardFile() : args.Positionals()[0];
  const BoardLibrary library = LoadLibrary(path);

  out << path << ": " << library.BoardCount << (library.BoardCount == 1 ? " board" : " boards")
      << "\n"
      << kLegend << "\n";
  for (int b = 1; b <= library.BoardCount; ++b) {
    const int width = library.BoardWidths[b];
    const int height = library.BoardHeights[b];
    const Grid& cells = library.BoardCells[b];
    out << "\nboard " << b << ": " << width << "x" << height << "\n";
    int empty = 0;
    for (int y = 1; y <= height; ++y) {
      for (int x = 1; x <= width; ++x) {
        const int code = cells(x, y);
        empty += code == kEmpty ? 1 : 0;
        out << (x > 1 ? " " : "") << kCellChars[code];
      }
      out << "\n";
    }
    const MoveCounts counts = CountMoves(cells, width, height);
    out << "empty cells " << empty << ", vertical placements " << counts.VertMoves
        << ", horizontal placements " << counts.HorizMoves << "\n";
  }
  return 0;
}

}  // namespace tatayoko::cli
