// `check`: reads a board file with the game's own reader and shows every board with the
// counts that matter to a board maker.
#include <ostream>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "game/rules.h"

namespace tatayoko::cli {
namespace {

// Loads one board file, then makes a single pass over its boards, printing each as a JSON line or
// as a picture. The empty cells are counted here, while the placement counts come from CountMoves
// on the same grid. The whole library is loaded before the first line is printed, so a file that
// the reader refuses leaves no partial listing. Usage and file errors are not caught here but
// travel up to the dispatcher.
constexpr char kHelp[] =
    "usage: tatayoko-cli check [FILE] [--json]\n"
    "\n"
    "Reads FILE (default: the BANDATA.txt beside this program) with the game's reader and\n"
    "shows each board as a picture, one character per cell, with its number of empty cells\n"
    "and of open vertical and horizontal placements. A faulty file is reported as the game\n"
    "reports it at start-up, FILE:LINE: message, with exit status 1.\n"
    "\n"
    "options:\n"
    "  --json     one JSON object per board, a line each:\n"
    "             {\"board\": 1, \"width\": 3, \"height\": 2, \"cells\": [[1, 1, 1], [1, 0, 1]],\n"
    "              \"empty\": 5, \"vertical\": 2, \"horizontal\": 2}\n"
    "             cells holds the rows from the top, each from the left, as codes of the file\n"
    "  -h, --help show this help\n";

// Indexed by cell code 0..8.
constexpr char kCellChars[] = {'.', 'o', 'R', 'B', 'W', 'r', 'b', 'w', '#'};
// The array is built from single characters and has no terminator, so its size is exactly the
// number of codes: 9 for codes 0 to 8. A new cell code without a character stops the build here
// instead of indexing past the end in the picture loop.
static_assert(sizeof kCellChars == kLargestCellCode + 1);

constexpr char kLegend[] =
    "legend: . no cell, o empty, R B W domino (red, blue, brown), r b w chip (red, blue, "
    "brown), # blocked";

}  // namespace

int RunCheck(const std::vector<std::string>& words, const Streams& streams) {
  std::ostream& out = streams.out;
  const Arguments args(words, {{"--json", ""}});
  if (args.Help()) {
    out << kHelp;
    return 0;
  }
  args.ExpectPositionals(0, 1, "[FILE]");
  const bool json = args.Flag("--json");
  const std::string path = args.Positionals().empty() ? DefaultBoardFile() : args.Positionals()[0];
  const BoardLibrary library = LoadLibrary(path);

  if (!json) {
    out << path << ": " << library.BoardCount << (library.BoardCount == 1 ? " board" : " boards")
        << "\n"
        << kLegend << "\n";
  }
  // Boards, rows and columns are all numbered from 1, so these loops run up to and including the
  // count.
  for (int b = 1; b <= library.BoardCount; ++b) {
    const int width = library.BoardWidths[b];
    const int height = library.BoardHeights[b];
    const Grid& cells = library.BoardCells[b];
    int empty = 0;
    for (int y = 1; y <= height; ++y) {
      for (int x = 1; x <= width; ++x)
        empty += cells(x, y) == kEmpty ? 1 : 0;
    }
    const MoveCounts counts = CountMoves(cells, width, height);
    if (json) {
      nlohmann::ordered_json rows = nlohmann::ordered_json::array();
      for (int y = 1; y <= height; ++y) {
        nlohmann::ordered_json row = nlohmann::ordered_json::array();
        for (int x = 1; x <= width; ++x)
          row.push_back(cells(x, y));
        rows.push_back(std::move(row));
      }
      // ordered_json keeps the keys in the order written here, which is the order that the help
      // text shows; the plain json type would sort them by name.
      WriteJsonLine(out, {{"board", b},
                          {"width", width},
                          {"height", height},
                          {"cells", std::move(rows)},
                          {"empty", empty},
                          {"vertical", counts.VertMoves},
                          {"horizontal", counts.HorizMoves}});
      continue;
    }
    out << "\nboard " << b << ": " << width << "x" << height << "\n";
    // The blank goes before every cell but the first, so a row has none at its end: codes 1, 0, 1
    // print as "o . o".
    for (int y = 1; y <= height; ++y) {
      for (int x = 1; x <= width; ++x)
        out << (x > 1 ? " " : "") << kCellChars[cells(x, y)];
      out << "\n";
    }
    out << "empty cells " << empty << ", vertical placements " << counts.VertMoves
        << ", horizontal placements " << counts.HorizMoves << "\n";
  }
  return 0;
}

}  // namespace tatayoko::cli
