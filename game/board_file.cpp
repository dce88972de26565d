// Board file reader: checks of the file as a whole (its kind, size and encoding), a small
// tokenizer that tracks line numbers, and range checks that keep every accepted library
// inside what the window and the computer player can handle.
#include "game/board_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <istream>
#include <utility>

#include "platform/file_reader.h"

namespace tatayoko {
namespace {

constexpr std::size_t kMaxTokenLength = 40;  // longer tokens are cut in messages and parsing

// Every count of lines or bytes below is bounded by the size limit, so none can overflow.
static_assert(kMaxBoardFileBytes < INT_MAX / 2);

bool IsSeparator(char c) {
  return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads the tokens of a text of at most kMaxBoardFileBytes bytes.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text) : text_(text) {
    // Only a whole mark at the very start is skipped; the bytes of a partial one are read as
    // the start of the first token.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF")
      next_ = 3;
  }

  // Reads the next token; false at the end of the text.
  bool Next(std::string& token, int& line) {
    while (next_ < text_.size() && IsSeparator(text_[next_])) {
      // LF, CR LF and a CR alone each end one line.
      const char c = text_[next_++];
      if (c == '\n' || (c == '\r' && (next_ == text_.size() || text_[next_] != '\n')))
        ++line_;
    }
    if (next_ == text_.size())
      return false;
    line = line_;
    const std::size_t start = next_;
    while (next_ < text_.size() && !IsSeparator(text_[next_]))
      ++next_;
    const std::size_t length = next_ - start;
    truncated_ = length > kMaxTokenLength;
    token.assign(text_.substr(start, std::min(length, kMaxTokenLength)));
    return true;
  }

  bool truncated() const { return truncated_; }

 private:
  std::string_view text_;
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
  Reader(std::string_view text, std::string fileName)
      : tokens_(text), fileName_(std::move(fileName)) {}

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

BoardFileResult Failure(const std::string& file, int line, std::string message) {
  BoardFileResult result;
  result.error = BoardFileError{file, line, 0, std::move(message)};
  return result;
}

std::string TooLarge(std::size_t bytes) {
  return "ファイルが大きすぎます（" + std::to_string(bytes) + " バイト、上限は " +
         std::to_string(kMaxBoardFileBytes) + " バイト）";
}

// UTF-16 text: a byte-order mark of its own, or, without one, a zero byte in every other
// place of the start and none in the others (what digits, blanks and line ends give).
bool LooksLikeUtf16(std::string_view text) {
  if (text.size() >= 2 &&
      ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF')))
    return true;
  const std::size_t n = std::min<std::size_t>(text.size(), 64) & ~std::size_t{1};
  if (n == 0)
    return false;
  for (std::size_t zero : {0, 1}) {
    bool pattern = true;
    for (std::size_t i = 0; i < n && pattern; ++i)
      pattern = (text[i] == '\0') == (i % 2 == zero);
    if (pattern)
      return true;
  }
  return false;
}

// The line that the byte at `at` lies on, counted as the tokenizer counts lines.
int LineOf(std::string_view text, std::size_t at) {
  int line = 1;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n'))
      ++line;
  }
  return line;
}

// The operating system's reasons, in the words of the game's other messages; its own text
// only for the rare ones.
std::string OpenFailure(int err) {
  switch (err) {
    case ENOENT:
      return "ファイルを開けません（ファイルがありません）";
    case ENOTDIR:
      return "ファイルを開けません（途中にフォルダーではないものがあります）";
    case EACCES:
    case EPERM:
      return "ファイルを開けません（読む権限がありません）";
    case ELOOP:
      return "ファイルを開けません（シンボリックリンクが循環しています）";
    case ENAMETOOLONG:
      return "ファイルを開けません（名前が長すぎます）";
    case ENXIO:
      return "普通のファイルではありません（ソケットか、つながっていない装置です）";
    case EMFILE:
    case ENFILE:
      return "ファイルを開けません（開いているファイルが多すぎます）";
    default:
      return std::string("ファイルを開けません（") + std::strerror(err) + "）";
  }
}

std::string ReadFailure(int err) {
  if (err == EIO)
    return "ファイルを読めません（入出力エラーです）";
  if (err == EISDIR)
    return "普通のファイルではありません（フォルダーです）";
  return std::string("ファイルを読めません（") + std::strerror(err) + "）";
}

// What a file that is not a regular file is, or an empty string for a regular file.
std::string NotRegular(mode_t mode) {
  if (S_ISREG(mode))
    return {};
  if (S_ISDIR(mode))
    return "普通のファイルではありません（フォルダーです）";
  if (S_ISFIFO(mode))
    return "普通のファイルではありません（名前付きパイプです）";
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return "普通のファイルではありません（デバイスです）";
  if (S_ISSOCK(mode))
    return "普通のファイルではありません（ソケットです）";
  return "普通のファイルではありません";
}

}  // namespace

std::string BoardFileError::Text() const {
  if (file.empty())
    return message;
  if (line <= 0)
    return file + ": " + message;
  return file + ":" + std::to_string(line) + ": " + message;
}

BoardFileResult ReadBoards(std::istream& in, const std::string& fileName) {
  // In steps, so that a short text takes little memory; one byte past the limit is enough.
  std::string text;
  char chunk[4096];
  while (text.size() <= kMaxBoardFileBytes && in.read(chunk, sizeof chunk).gcount() > 0)
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxBoardFileBytes)
    return Failure(fileName, 0,
                   "ファイルが大きすぎます（上限の " + std::to_string(kMaxBoardFileBytes) +
                       " バイトを超えています）");
  return ReadBoards(std::string_view(text), fileName);
}

BoardFileResult ReadBoards(std::string_view text, const std::string& fileName) {
  if (text.size() > kMaxBoardFileBytes)
    return Failure(fileName, 0, TooLarge(text.size()));
  if (LooksLikeUtf16(text))
    return Failure(fileName, 0, "テキストの文字コードが UTF-16 です（UTF-8 で保存してください）");
  if (const std::size_t zero = text.find('\0'); zero != std::string_view::npos)
    return Failure(fileName, LineOf(text, zero),
                   "テキストファイルではありません（NUL のバイトがあります）");
  return Reader(text, fileName).Read();
}

BoardFileResult ReadBoardFile(const std::string& path) {
  if (path.empty())
    return Failure(path, 0, "ボードファイルの名前が空です");
  const WholeFile file = ReadWholeFile(path, kMaxBoardFileBytes);
  switch (file.outcome) {
    case WholeFile::Outcome::kOpenFailed:
      return Failure(path, 0, OpenFailure(file.error));
    case WholeFile::Outcome::kStatFailed:
    case WholeFile::Outcome::kReadFailed:
      return Failure(path, 0, ReadFailure(file.error));
    case WholeFile::Outcome::kNotRegular:
      return Failure(path, 0, NotRegular(file.mode));
    case WholeFile::Outcome::kTooLarge:
      return Failure(path, 0, TooLarge(file.size));
    case WholeFile::Outcome::kRead:
      break;
  }
  return ReadBoards(std::string_view(file.bytes), path);
}

}  // namespace tatayoko
