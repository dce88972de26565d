// The board file reader: the worked example, separators, surplus numbers, every fault with
// its message, files that are no board files at all, and the shipped library.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "game/board_file.h"
#include "game/rules.h"

namespace tatayoko {
namespace {

// Texts go to ReadBoards and paths to ReadBoardFile, and the tests check either the library that
// comes back or the exact text of the fault. ok() tells which of `library` and `error` is there to
// read, so it is tested before either is used. The separator and surplus tests spell the two
// boards of kExample in other ways and share ExpectExampleLibrary. The tests on disk work in a
// folder of their own and read through ReadWithinASecond, because some of their paths could block
// a careless reader for good.
constexpr char kExample[] =
    "2\n"
    "3 2\n"
    "1 1 1\n"
    "1 0 1\n"
    "4 4\n"
    "1 1 1 1\n"
    "1 1 1 1\n"
    "1 1 1 1\n"
    "1 1 1 1\n";

void ExpectExampleLibrary(const BoardFileResult& result) {
  // Leaves this helper before the library is touched if the read failed. The streamed text is
  // evaluated only on failure, when there is an error to read.
  ASSERT_TRUE(result.ok()) << result.error->Text();
  const BoardLibrary& lib = *result.library;
  EXPECT_EQ(lib.BoardCount, 2);
  // Boards count from 1 in these arrays, as they do in the messages.
  EXPECT_EQ(lib.BoardWidths[1], 3);
  EXPECT_EQ(lib.BoardHeights[1], 2);
  for (int x = 1; x <= 3; ++x) {
    for (int y = 1; y <= 2; ++y) {
      // The text lists cells row by row, so the 0 in "1 0 1" is column 2 of row 2. A board wider
      // than it is high, with one odd cell, shows up swapped columns and rows, which the square
      // second board could not.
      EXPECT_EQ(lib.BoardCells[1](x, y), (x == 2 && y == 2) ? 0 : 1) << x << "," << y;
    }
  }
  EXPECT_EQ(lib.BoardWidths[2], 4);
  EXPECT_EQ(lib.BoardHeights[2], 4);
  // Reads from 0 to 10, one cell beyond the largest board of 9 by 9 on each side: whatever lies
  // outside the 4 by 4 board must be 0.
  for (int x = 0; x <= 10; ++x) {
    for (int y = 0; y <= 10; ++y) {
      const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 4;
      EXPECT_EQ(lib.BoardCells[2](x, y), inside ? 1 : 0) << x << "," << y;
    }
  }
}

TEST(BoardFile, WorkedExample) {
  ExpectExampleLibrary(ReadBoards(kExample, "BANDATA.txt"));
}

TEST(BoardFile, SeparatorsInAnyMix) {
  // All four spell the numbers of kExample. The third begins with a UTF-8 byte order mark and
  // holds two commas in a row, which must count as one separator and not as an empty number
  // between them.
  const char* variants[] = {
      "2 3 2 1 1 1 1 0 1 4 4 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1",
      "2,3,2,1,1,1,1,0,1,4,4,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
      ("\xEF\xBB\xBF"
       "2\r\n3,2\r\n1\t1 ,1\r\n\r\n1 0 1\r\n4 4 1 1 1 1,,1 1 1 1 1 1 1 1 1 1 1 1\r\n"),
      "  2  \n\n 3\t\t2 1 1 1 1 0 1 4 4 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1",
  };
  for (const char* text : variants) {
    SCOPED_TRACE(text);
    ExpectExampleLibrary(ReadBoards(text, "BANDATA.txt"));
  }
}

TEST(BoardFile, SurplusNumbersAreIgnored) {
  // "junk" would be a fault in the place of a number, but reading stops at the last cell of the
  // last announced board.
  ExpectExampleLibrary(ReadBoards(std::string(kExample) + "9 9 9 junk\n", "BANDATA.txt"));
}

struct FaultCase {
  const char* name;
  // A std::string and not a C string, because some texts hold zero bytes and are built with an
  // explicit length. Their literals are split so that an escape does not swallow the digit after
  // it: \xFE followed directly by 5 would be read as one escape.
  std::string text;
  std::string message;  // the whole text that the game shows
};

TEST(BoardFile, FaultsNameTheFileTheLineAndTheBoard) {
  const FaultCase cases[] = {
      {"announces three boards, holds two", "3\n1 1\n1\n1 1\n1\n",
       "B.txt:5: ボード3の幅がありません（ファイルが途中で終わっています）"},
      {"ends inside a board", "1\n2 2\n1 1\n1\n",
       "B.txt:4: ボード1のマス(2,2)のコードがありません（ファイルが途中で終わっています）"},
      {"empty file", "", "B.txt:1: ボードの数がありません（ファイルが途中で終わっています）"},
      {"not a number", "1\n2 x\n", "B.txt:2: ボード1の高さが整数ではありません: 「x」"},
      {"decimal point", "1\n2 2\n1 1.0 1 1\n",
       "B.txt:3: ボード1のマス(2,1)のコードが整数ではありません: 「1.0」"},
      {"count zero", "0\n", "B.txt:1: ボードの数 0 が範囲外です（1～100）"},
      {"count 101", "101\n", "B.txt:1: ボードの数 101 が範囲外です（1～100）"},
      {"width 10", "1\n10 2\n", "B.txt:2: ボード1の幅 10 が範囲外です（1～9）"},
      {"height 0", "1\n2 0\n", "B.txt:2: ボード1の高さ 0 が範囲外です（1～9）"},
      {"negative width", "1\n-1 2\n", "B.txt:2: ボード1の幅 -1 が範囲外です（1～9）"},
      {"cell code 9", "2\n1 1\n1\n2 1\n1 9\n",
       "B.txt:5: ボード2のマス(2,1)のコード 9 が範囲外です（0～8）"},
      {"huge number", "99999999999999999999999\n",
       "B.txt:1: ボードの数 99999999999999999999999 が範囲外です（1～100）"},
      {"binary bytes", "1\n\x01\xff 1\n", "B.txt:2: ボード1の幅が整数ではありません: 「??」"},
      {"line ends CR alone", "3\r1 1\r1\r1 1\r1\r",
       "B.txt:5: ボード3の幅がありません（ファイルが途中で終わっています）"},
      {"line ends of all three kinds", "1\r\n2 2\n\r1 x\r\n1 1\n",
       "B.txt:4: ボード1のマス(2,1)のコードが整数ではありません: 「x」"},
      {"a zero byte", std::string("1\r2 2\r1 1\r1\0 1\r", 14),
       "B.txt:4: テキストファイルではありません（NUL のバイトがあります）"},
      {"UTF-16 with its mark",
       std::string("\xFF\xFE"
                   "5\0\n\0"
                   "2\0",
                   8),
       "B.txt: テキストの文字コードが UTF-16 です（UTF-8 で保存してください）"},
      {"UTF-16 big-endian without a mark",
       std::string("\0"
                   "1\0\n\0"
                   "1\0 \0"
                   "1",
                   9),
       "B.txt: テキストの文字コードが UTF-16 です（UTF-8 で保存してください）"},
      // The largest text read: a line counter that could overflow would show here.
      {"a million line ends", std::string(kMaxBoardFileBytes - 2, '\n') + "0\n",
       "B.txt:1048575: ボードの数 0 が範囲外です（1～100）"},
      {"a million and one bytes", std::string(kMaxBoardFileBytes + 1, ' '),
       "B.txt: ファイルが大きすぎます（1048577 バイト、上限は 1048576 バイト）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BoardFileResult result = ReadBoards(c.text, "B.txt");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->Text(), c.message);
  }
}

// Reads `path` on a thread of its own and waits a second at most: a reader that hangs fails
// the test instead of stalling the suite (the stuck thread is left behind, and ends with the
// test program).
std::optional<BoardFileResult> ReadWithinASecond(const std::string& path) {
  // Shared, because after a timeout the thread outlives this function and still needs the promise.
  // The lambda copies both the pointer and the path for the same reason.
  auto promise = std::make_shared<std::promise<BoardFileResult>>();
  // A future taken from a promise does not block when it is destroyed, whereas one from std::async
  // would wait for the stuck reader.
  std::future<BoardFileResult> done = promise->get_future();
  // Detached because join would wait for the hang, and destroying a thread that is still joinable
  // ends the program.
  std::thread([promise, path] { promise->set_value(ReadBoardFile(path)); }).detach();
  if (done.wait_for(std::chrono::seconds(1)) != std::future_status::ready)
    return std::nullopt;
  return done.get();
}

class BoardFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "tatayoko-board-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs the string's own buffer and
    // `pattern` holds the real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // Undoes the removal of all permissions before the folder is deleted. The error_code overload
    // keeps this from throwing in a test that made no such file.
    std::filesystem::permissions(folder_ + "/locked.txt", std::filesystem::perms::owner_all,
                                 ignored);
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string Write(const std::string& name, const std::string& text) const {
    const std::string file = folder_ + "/" + name;
    // Binary mode keeps the line ends and zero bytes as given. The temporary stream closes at the
    // end of the statement, so the file is complete before its path is returned.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  std::string folder_;
};

TEST_F(BoardFileOnDisk, FilesThatAreNoBoardFilesAreRefusedWithinASecond) {
  const std::string fifo = folder_ + "/fifo.txt";
  // Opening a FIFO for reading normally blocks until a writer appears, so the reader has to look
  // at the kind of file first.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string endless = folder_ + "/endless.txt";
  // The link's target counts, not the link: /dev/zero never ends, and a reader that runs to the
  // end of the file would not come back.
  std::filesystem::create_symlink("/dev/zero", endless);
  const std::string plain = Write("plain.txt", "1\n");
  const std::string locked = Write("locked.txt", "1\n1 1\n1\n");
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  // Begins with a sound 1 by 1 board in exactly 8 characters, so the length stays at one byte over
  // the limit and size is the only ground for refusal.
  std::string large(kMaxBoardFileBytes + 1, ' ');
  large.replace(0, 8, "1\n1 1\n1\n");
  // Just at the limit, a file still loads.
  std::string largest(kMaxBoardFileBytes, ' ');
  largest.replace(0, 8, "1\n1 1\n1\n");

  struct Case {
    const char* what;
    std::string path;
    std::string message;  // empty: the file loads
  };
  // The Write calls in the rows create their files while the table is being built, before the
  // first read.
  const Case cases[] = {
      {"missing", folder_ + "/none.txt",
       folder_ + "/none.txt: ファイルを開けません（ファイルがありません）"},
      {"below a plain file", plain + "/BANDATA.txt",
       plain + "/BANDATA.txt: ファイルを開けません（途中にフォルダーではないものがあります）"},
      {"a folder", folder_, folder_ + ": 普通のファイルではありません（フォルダーです）"},
      {"a FIFO without a writer", fifo,
       fifo + ": 普通のファイルではありません（名前付きパイプです）"},
      {"a device", "/dev/null", "/dev/null: 普通のファイルではありません（デバイスです）"},
      {"a link to an endless device", endless,
       endless + ": 普通のファイルではありません（デバイスです）"},
      {"past the size limit", Write("large.txt", large),
       folder_ + "/large.txt: ファイルが大きすぎます（1048577 バイト、上限は 1048576 バイト）"},
      {"at the size limit", Write("largest.txt", largest), ""},
      {"UTF-16",
       Write("utf16.txt", std::string("\xFF\xFE"
                                      "1\0\r\0\n\0",
                                      8)),
       folder_ + "/utf16.txt: テキストの文字コードが UTF-16 です（UTF-8 で保存してください）"},
      {"line ends CR alone", Write("cr.txt", "1\r2 2\r1 1\r1 x\r"),
       folder_ + "/cr.txt:4: ボード1のマス(2,2)のコードが整数ではありません: 「x」"},
      {"an empty name", "", "ボードファイルの名前が空です"},
      // Permissions do not bind the superuser, who reads the file.
      {"no permission to read", locked,
       geteuid() == 0 ? "" : locked + ": ファイルを開けません（読む権限がありません）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<BoardFileResult> result = ReadWithinASecond(c.path);
    // Has to come before ok(): an empty optional means that the reader hung, which is no reader's
    // error.
    ASSERT_TRUE(result.has_value()) << "the reader did not return within a second";
    if (c.message.empty()) {
      EXPECT_TRUE(result->ok()) << result->error->Text();
      continue;
    }
    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->error->Text(), c.message);
  }
}

TEST(BoardFile, ShippedLibraryLoadsAndEveryBoardHasAFirstMove) {
  const BoardFileResult result = ReadBoardFile(TATAYOKO_SHIPPED_BOARDS);
  ASSERT_TRUE(result.ok()) << result.error->Text();
  const BoardLibrary& lib = *result.library;
  for (int b = 1; b <= lib.BoardCount; ++b) {
    const MoveCounts counts =
        CountMoves(lib.BoardCells[b], lib.BoardWidths[b], lib.BoardHeights[b]);
    // Under the fixed rule the first player places vertically and the second horizontally. A board
    // of a single row would give 0 here, and its game would be lost at the start.
    EXPECT_GT(counts.VertMoves, 0) << "board " << b << " leaves the first player no move";
    EXPECT_GT(counts.HorizMoves, 0) << "board " << b << " leaves the second player no move";
  }
}

}  // namespace
}  // namespace tatayoko
