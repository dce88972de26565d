// What must hold for any bytes given to the board reader: the input either loads into a
// library that keeps the game's invariants, or it yields one clear error that says where the
// fault lies. A loaded library must also read back the same from its own numbers, and a
// short game between two computers on one of its boards must keep every rule. Shared by the
// fuzzer and the test that replays its corpus and the inputs it once found faults with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/board_file.h"
#include "tests/soak/game_audit.h"

namespace tatayoko::hardening {

inline constexpr char kFuzzFileName[] = "BANDATA.txt";

// True when `text` is well-formed UTF-8, as any message shown in a window must be.
inline bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int follow = 0;
    std::uint32_t point = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      follow = 1, point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      follow = 2, point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      follow = 3, point = lead & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(follow) >= text.size())
      return false;
    for (int k = 1; k <= follow; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80)
        return false;
      point = (point << 6) | (next & 0x3F);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[follow] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
      return false;
    i += static_cast<std::size_t>(follow) + 1;
  }
  return true;
}

// The library written back as a board file.
inline std::string WriteBoards(const BoardLibrary& library) {
  std::string text = std::to_string(library.BoardCount) + "\n";
  for (int b = 1; b <= library.BoardCount; ++b) {
    const int width = library.BoardWidths[b];
    const int height = library.BoardHeights[b];
    text += std::to_string(width) + " " + std::to_string(height) + "\n";
    for (int y = 1; y <= height; ++y) {
      for (int x = 1; x <= width; ++x)
        text += std::to_string(library.BoardCells[b](x, y)) + (x < width ? " " : "\n");
    }
  }
  return text;
}

inline bool SameLibrary(const BoardLibrary& a, const BoardLibrary& b) {
  return a.BoardCount == b.BoardCount && a.BoardWidths == b.BoardWidths &&
         a.BoardHeights == b.BoardHeights && a.BoardCells == b.BoardCells;
}

inline std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  return hash;
}

// The computer game that an input's bytes choose: board, rule, chips, colours and levels.
inline ComputerGame GameFor(std::string_view bytes, int boardCount) {
  std::uint64_t h = Fnv1a(bytes);
  auto take = [&h](int n) {
    const int value = static_cast<int>(h % static_cast<std::uint64_t>(n));
    h /= static_cast<std::uint64_t>(n);
    return value;
  };
  ComputerGame game;
  game.board = 1 + take(boardCount);
  game.rule = take(2);
  game.chips = take(3);
  game.brown = take(2) == 1;
  game.levels = {0, 1 + take(3), 1 + take(3)};
  game.interruptions = take(2) == 1;
  game.seed = h;
  return game;
}

// Returns the first fault found, or an empty string. `maxMoves` bounds the game played on a
// loaded library, to keep a fuzzing run fast.
inline std::string CheckBoardInput(std::string_view bytes, int maxMoves) {
  const BoardFileResult result = ReadBoards(bytes, kFuzzFileName);
  if (result.library.has_value() == result.error.has_value())
    return "the reader must give either a library or an error";
  if (result.error) {
    const BoardFileError& error = *result.error;
    const std::string text = error.Text();
    std::size_t lines = 1;
    for (char c : bytes)
      lines += c == '\n' ? 1 : 0;
    if (error.line < 1 || static_cast<std::size_t>(error.line) > lines)
      return "error line " + std::to_string(error.line) + " outside 1.." + std::to_string(lines);
    const std::string prefix = std::string(kFuzzFileName) + ":" + std::to_string(error.line) + ": ";
    if (text.compare(0, prefix.size(), prefix) != 0 || text.size() == prefix.size())
      return "error text not of the form FILE:LINE: message: " + text;
    if (error.board < 0 || error.board > kMaxBoards)
      return "error names board " + std::to_string(error.board);
    if (!IsUtf8(text))
      return "error text is not UTF-8";
    return {};
  }

  const BoardLibrary& library = *result.library;
  std::string fault = CheckLibrary(library);
  if (!fault.empty())
    return "loaded library: " + fault;
  const BoardFileResult again = ReadBoards(WriteBoards(library), kFuzzFileName);
  if (!again.ok())
    return "the library written back does not read: " + again.error->Text();
  if (!SameLibrary(library, *again.library))
    return "the library written back reads differently";

  const ComputerGame game = GameFor(bytes, library.BoardCount);
  const GameOutcome outcome = PlayComputerGame(library, game, maxMoves);
  return outcome.fault;
}

}  // namespace tatayoko::hardening
