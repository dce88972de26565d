// Board file reader: a small tokenizer that tracks line numbers, and range checks that
// keep every accepted library inside what the window and the computer player can handle.
#include "game/board_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <istream>
#include <sstream>

namespace tatayoko {
namespace {

constexpr std::size_t kMaxTokenLength = 40;  // longer tokens are cut in messages and parsing

bool IsSeparator(int c) {
  return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

class Tokenizer {
 public:
  explicit Tokenizer(std::istream& in) : in_(in) { SkipByteOrderMark(); }

  // Reads the next token; false at the end of the file.
  bool Next(std::string& token, int& line) {
    int c = Get();
    while (c != EOF && IsSeparator(c)) {
      if (c == '\n')
        ++line_;
      c = Get();
    }
    if (c == EOF)
      return false;
    token.clear();
    line = line_;
    truncated_ = false;
    while (c != EOF && !IsSeparator(c)) {
      if (token.size() < kMaxTokenLength) {
        token.push_back(static_cast<char>(c));
      } else {
        truncated_ = true;
      }
      c = Get();
    }
    if (c == '\n')
      ++line_;
    return true;
  }

  bool truncated() const { return truncated_; }

 private:
  void SkipByteOrderMark() {
    static constexpr unsigned char kBom[] = {0xEF, 0xBB, 0xBF};
    for (unsigned char b : kBom) {
      if (in_.peek() != b) {
        // Only a whole mark at the very start is skipped; the bytes of a partial one are
        // read again as the start of the first token.
        return;
      }
      pending_.push_back(static_cast<char>(in_.get()));
    }
    pending_.clear();
  }

  int Get() {
    if (next_ < pending_.size())
      return static_cast<unsigned char>(pending_[next_++]);
    return in_.get();
  }

  std::istream& in_;
  std::string pending_;
  std::size_t next_ = 0;
  int line_ = 1;
  bool truncated_ = false;
};

// Shows a token in a message: printable ASCII kept, every other byte as '?'.
std::string Printable(const std::string& token, bool truncated) {
  std::string shown;
  for (char ch : token) {
    const auto u = static_cast<unsigned char>(ch);
    shown.push_back(u >= 0x20 && u < 0x7F ? ch : '?');
  }
  if (truncated)
    shown += "...";
  return shown;
}

class Reader {
 public:
  Reader(std::istream& in, std::string fileName) : tokens_(in), fileName_(std::move(fileName)) {}

  BoardFileResult Read() {
    BoardLibrary library;
    int count = 0;
    if (!ReadNumber("ボードの数", 0, 1, kMaxBoards, count))
      return Fail();
    library.BoardCount = count;
    for (int b = 1; b <= count; ++b) {
      const std::string board = "ボード" + std::to_string(b) + "の";
      int width = 0;
      int height = 0;
      if (!ReadNumber(board + "幅", b, 1, kMaxSide, width))
        return Fail();
      if (!ReadNumber(board + "高さ", b, 1, kMaxSide, height))
        return Fail();
      library.BoardWidths[b] = width;
      library.BoardHeights[b] = height;
      for (int y = 1; y <= height; ++y) {
        for (int x = 1; x <= width; ++x) {
          const std::string cell =
              board + "マス(" + std::to_string(x) + "," + std::to_string(y) + ")のコード";
          int code = 0;
          if (!ReadNumber(cell, b, 0, kLargestCellCode, code))
            return Fail();
          library.BoardCells[b](x, y) = code;
        }
      }
    }
    BoardFileResult result;
    result.library = library;
    return result;
  }

 private:
  bool ReadNumber(const std::string& what, int board, int low, int high, int& value) {
    std::string token;
    int line = 0;
    if (!tokens_.Next(token, line)) {
      error_ = {fileName_, lastLine_, board,
                what + "がありません（ファイルが途中で終わっています）"};
      return false;
    }
    lastLine_ = line;
    const bool truncated = tokens_.truncated();
    const char* first = token.data();
    const char* last = token.data() + token.size();
    const bool negative = first != last && *first == '-';
    if (first != last && (*first == '+' || *first == '-'))
      ++first;
    long long parsed = 0;
    const bool digitsOnly =
        first != last && std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; });
    if (!digitsOnly) {
      error_ = {fileName_, line, board,
                what + "が整数ではありません: 「" + Printable(token, truncated) + "」"};
      return false;
    }
    const auto [end, ec] = std::from_chars(first, last, parsed);
    const bool tooLarge = truncated || ec == std::errc::result_out_of_range || end != last;
    if (negative)
      parsed = -parsed;
    if (tooLarge || parsed < low || parsed > high) {
      error_ = {fileName_, line, board,
                what + " " + Printable(token, truncated) + " が範囲外です（" + std::to_string(low) +
                    "～" + std::to_string(high) + "）"};
      return false;
    }
    value = static_cast<int>(parsed);
    return true;
  }

  BoardFileResult Fail() const {
    BoardFileResult result;
    result.error = error_;
    return result;
  }

  Tokenizer tokens_;
  std::string fileName_;
  int lastLine_ = 1;
  BoardFileError error_;
};

}  // namespace

std::string BoardFileError::Text() const {
  if (line <= 0)
    return file + ": " + message;
  return file + ":" + std::to_string(line) + ": " + message;
}

BoardFileResult ReadBoards(std::istream& in, const std::string& fileName) {
  return Reader(in, fileName).Read();
}

BoardFileResult ReadBoards(std::string_view text, const std::string& fileName) {
  std::istringstream in{std::string(text)};
  return ReadBoards(in, fileName);
}

BoardFileResult ReadBoardFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int err = errno;
    BoardFileResult result;
    result.error = BoardFileError{path, 0, 0,
                                  std::string("ファイルを開けません（") +
                                      (err != 0 ? std::strerror(err) : "unknown error") + "）"};
    return result;
  }
  return ReadBoards(in, path);
}

}  // namespace tatayoko
