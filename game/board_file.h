// Reading the board library from a text file of whole numbers.
#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "game/types.h"

namespace tatayoko {

inline constexpr int kMaxBoards = 100;
inline constexpr char kBoardFileName[] = "BANDATA.txt";

// Room for 100 boards; entry 0 is never filled and cells the file does not fill stay 0.
struct BoardLibrary {
  int BoardCount = 0;
  std::array<int, kMaxBoards + 1> BoardWidths{};
  std::array<int, kMaxBoards + 1> BoardHeights{};
  std::array<Grid, kMaxBoards + 1> BoardCells{};
};

// What is wrong with a board file and where: the line is 0 when the file could not be
// opened at all, the board 0 when the fault lies outside any board.
struct BoardFileError {
  std::string file;
  int line = 0;
  int board = 0;
  std::string message;

  // "FILE:LINE: message", or "FILE: message" without a line.
  std::string Text() const;
};

struct BoardFileResult {
  std::optional<BoardLibrary> library;
  std::optional<BoardFileError> error;

  bool ok() const { return library.has_value(); }
};

// Numbers are separated by any mix of commas, blanks, tabs and line ends (CR LF too); a
// UTF-8 byte-order mark at the start is skipped and numbers after the last board are
// never read. `fileName` only names the file in error messages.
BoardFileResult ReadBoards(std::istream& in, const std::string& fileName);
BoardFileResult ReadBoards(std::string_view text, const std::string& fileName);
BoardFileResult ReadBoardFile(const std::string& path);

}  // namespace tatayoko
