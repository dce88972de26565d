// Reading the board library from a text file of whole numbers.
#pragma once

#include <array>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "game/types.h"

namespace tatayoko {

inline constexpr int kMaxBoards = 100;
inline constexpr char kBoardFileName[] = "BANDATA.txt";
// A file of 100 boards of 9 by 9 cells takes a few kilobytes; anything past this size is not
// a board file, and the bound keeps the reader's time and every count in it small.
inline constexpr std::size_t kMaxBoardFileBytes = std::size_t{1} << 20;

// Room for 100 boards; entry 0 is never filled and cells the file does not fill stay 0.
struct BoardLibrary {
  int BoardCount = 0;
  std::array<int, kMaxBoards + 1> BoardWidths{};
  std::array<int, kMaxBoards + 1> BoardHeights{};
  std::array<Grid, kMaxBoards + 1> BoardCells{};
};

// What is wrong with a board file and where: the line is 0 when the fault is the file's as a
// whole (it cannot be opened, is no regular file, is too large or is no UTF-8 text), the
// board 0 when the fault lies outside any board.
struct BoardFileError {
  std::string file;
  int line = 0;
  int board = 0;
  std::string message;

  // "FILE:LINE: message", "FILE: message" without a line, the message alone without a file.
  std::string Text() const;
};

struct BoardFileResult {
  std::optional<BoardLibrary> library;
  std::optional<BoardFileError> error;

  bool ok() const { return library.has_value(); }
};

// Numbers are separated by any mix of commas, blanks, tabs and line ends; a line ends with
// LF, CR LF or a CR alone. A UTF-8 byte-order mark at the start is skipped and numbers after
// the last board are never read. Text past kMaxBoardFileBytes and UTF-16 text are refused
// as a whole. `fileName` only names the file in error messages.
BoardFileResult ReadBoards(std::istream& in, const std::string& fileName);
BoardFileResult ReadBoards(std::string_view text, const std::string& fileName);
// Refuses anything but a regular file (a folder, a FIFO, a device, a socket) before reading
// a byte, without waiting on it, and reads at most kMaxBoardFileBytes and one more.
BoardFileResult ReadBoardFile(const std::string& path);

}  // namespace tatayoko
