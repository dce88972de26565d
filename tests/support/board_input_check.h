// What must hold for any bytes given to the board reader: the input either loads into a
// library that keeps the game's invariants, or it yields one clear error that says where the
// fault lies. A loaded library must also read back the same from its own numbers, and a
// short game between two computers on one of its boards must keep every rule. Shared by the
// fuzzer and the test that replays its corpus and the inputs it once found faults with.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/board_file.h"
#include "tests/support/game_audit.h"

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

// A token of the input, as a message shows it, and the line it starts on.
struct ShownToken {
  std::string shown;
  std::size_t line;
};

// The tokens of `bytes`, counted apart from the reader: a line ends at LF, CR LF or a CR
// alone, and a message shows printable ASCII, '?' for any other byte, the first 40 bytes.
inline std::vector<ShownToken> TokensOf(std::string_view bytes, std::size_t& lines) {
  std::vector<ShownToken> tokens;
  lines = 1;
  std::size_t i = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == '\n' || c == '\r' || c == ' ' || c == '\t' || c == ',') {
      if (c == '\n' || (c == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
        ++lines;
      ++i;
      continue;
    }
    ShownToken token{"", lines};
    for (;
         i < bytes.size() && std::string_view("\n\r \t,").find(bytes[i]) == std::string_view::npos;
         ++i) {
      const auto u = static_cast<unsigned char>(bytes[i]);
      if (token.shown.size() < 40)
        token.shown.push_back(u >= 0x20 && u < 0x7F ? bytes[i] : '?');
    }
    tokens.push_back(token);
  }
  return tokens;
}

// Whether the error's line is where its fault lies: the last token for a file that ends
// early, the first zero byte for one that holds one, else a token that the message shows.
inline std::string LineFault(std::string_view bytes, const BoardFileError& error) {
  std::size_t lines = 1;
  const std::vector<ShownToken> tokens = TokensOf(bytes, lines);
  const auto line = static_cast<std::size_t>(error.line);
  if (line < 1 || line > lines)
    return "error line " + std::to_string(error.line) + " outside 1.." + std::to_string(lines);
  static constexpr std::string_view kEarlyEnd = "がありません（ファイルが途中で終わっています）";
  if (error.message.size() >= kEarlyEnd.size() &&
      error.message.compare(error.message.size() - kEarlyEnd.size(), kEarlyEnd.size(), kEarlyEnd) ==
          0) {
    const std::size_t last = tokens.empty() ? 1 : tokens.back().line;
    return line == last ? ""
                        : "an early end reported at line " + std::to_string(line) +
                              ", the last number is on line " + std::to_string(last);
  }
  // Whole messages are compared: a token may hold the same ASCII letters.
  if (error.message == "テキストファイルではありません（NUL のバイトがあります）") {
    std::size_t zeroLine = 1;
    TokensOf(bytes.substr(0, bytes.find('\0')), zeroLine);
    return line == zeroLine ? ""
                            : "a zero byte reported at line " + std::to_string(line) +
                                  ", it is on line " + std::to_string(zeroLine);
  }
  // The message quotes the token whole, 「token」, or sets it apart, " token が", with
  // "..." after the 40 bytes of a longer one.
  for (const ShownToken& token : tokens) {
    if (token.line != line)
      continue;
    for (const char* cut : {"", "..."}) {
      if (error.message.find("「" + token.shown + cut + "」") != std::string::npos ||
          error.message.find(" " + token.shown + cut + " が") != std::string::npos)
        return {};
    }
  }
  return "no token on line " + std::to_string(line) + " is the one the message shows";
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
    // A fault of the text as a whole (its size or encoding) has no line.
    const std::string prefix = std::string(kFuzzFileName) + ":" +
                               (error.line == 0 ? "" : std::to_string(error.line) + ":") + " ";
    if (text.compare(0, prefix.size(), prefix) != 0 || text.size() == prefix.size())
      return "error text not of the form FILE:LINE: message: " + text;
    if (error.line != 0) {
      if (std::string fault = LineFault(bytes, error); !fault.empty())
        return fault + ": " + text;
    } else if (error.board != 0) {
      return "a fault of the whole text names board " + std::to_string(error.board);
    }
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

// The same bytes as a file at `path`, read as the programs read their board file, must give
// what the reader gives them in memory: the same library or the same message.
inline std::string CheckBoardFileInput(std::string_view bytes, const std::string& path) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
      return "cannot write " + path;
  }
  const BoardFileResult fromFile = ReadBoardFile(path);
  const BoardFileResult fromMemory = ReadBoards(bytes, path);
  if (fromFile.ok() != fromMemory.ok())
    return "the file " + std::string(fromFile.ok() ? "loads" : "is refused") +
           " where the same text in memory " + (fromMemory.ok() ? "loads" : "is refused");
  if (fromFile.ok())
    return SameLibrary(*fromFile.library, *fromMemory.library)
               ? ""
               : "the file reads differently from the same text in memory";
  if (fromFile.error->Text() != fromMemory.error->Text())
    return "the file gives \"" + fromFile.error->Text() +
           "\" where the same text in memory gives \"" + fromMemory.error->Text() + "\"";
  return {};
}

}  // namespace tatayoko::hardening
