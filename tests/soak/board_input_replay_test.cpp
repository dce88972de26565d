// Replays the fuzzer's seed corpus and every input it once found a fault with through the
// same checks the fuzzer makes, playing the loaded boards to the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/board_input_check.h"

namespace tatayoko::hardening {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  if (fs::is_directory(folder)) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file())
        files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both folders name their files by what they must give: valid-* load, broken-* are refused.
void ReplayFolder(const fs::path& folder) {
  const std::vector<fs::path> files = FilesIn(folder);
  ASSERT_FALSE(files.empty()) << "no inputs in " << folder;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string bytes = Contents(file);
    const std::string name = file.filename().string();
    const bool loads = ReadBoards(bytes, kFuzzFileName).ok();
    if (name.rfind("valid-", 0) == 0) {
      EXPECT_TRUE(loads);
    } else if (name.rfind("broken-", 0) == 0) {
      EXPECT_FALSE(loads);
    } else {
      ADD_FAILURE() << "inputs are named valid-* or broken-*";
    }
    EXPECT_EQ(CheckBoardInput(bytes, 1000), "");
    EXPECT_EQ(CheckBoardFileInput(bytes, ::testing::TempDir() + "tatayoko-replay.txt"), "");
  }
}

TEST(BoardInputReplay, SeedCorpusKeepsEveryCheck) {
  ReplayFolder(TATAYOKO_FUZZ_CORPUS);
}

// Inputs that once went wrong: a file that starts with only part of a byte-order mark lost
// those bytes and loaded; the line check took a token spelt NUL for a zero byte.
TEST(BoardInputReplay, FaultsOnceFoundStayFixed) {
  ReplayFolder(TATAYOKO_FUZZ_REGRESSIONS);
}

// The checks themselves must see the faults they are there for.
TEST(BoardInputReplay, LineCheckFindsWhereTheFaultLies) {
  // Lines end with LF, CR LF or CR alone; the second board is on line 4 in each.
  const std::string text = "2\r1 1\r\n1\n1 x\r";
  BoardFileError error{kFuzzFileName, 4, 2, "ボード2の高さが整数ではありません: 「x」"};
  EXPECT_EQ(LineFault(text, error), "");
  error.line = 1;
  EXPECT_NE(LineFault(text, error), "");
  error = {kFuzzFileName, 5, 3, "ボード3の幅がありません（ファイルが途中で終わっています）"};
  EXPECT_EQ(LineFault("3\r1 1\r1\r1 1\r1\r", error), "");
  error.line = 1;
  EXPECT_NE(LineFault("3\r1 1\r1\r1 1\r1\r", error), "");
}

TEST(BoardInputReplay, ChecksCatchBrokenLibraries) {
  BoardLibrary library;
  library.BoardCount = 1;
  library.BoardWidths[1] = 2;
  library.BoardHeights[1] = 2;
  EXPECT_EQ(CheckLibrary(library), "");

  BoardLibrary outside = library;
  outside.BoardCells[1](3, 1) = kEmpty;
  EXPECT_NE(CheckLibrary(outside), "");
  BoardLibrary unused = library;
  unused.BoardWidths[2] = 1;
  EXPECT_NE(CheckLibrary(unused), "");
  BoardLibrary code = library;
  code.BoardCells[1](1, 1) = 9;
  EXPECT_NE(CheckLibrary(code), "");
  BoardLibrary wide = library;
  wide.BoardWidths[1] = 10;
  EXPECT_NE(CheckLibrary(wide), "");
  BoardLibrary none;
  EXPECT_NE(CheckLibrary(none), "");

  EXPECT_TRUE(IsUtf8("ボード1の幅 abc"));
  EXPECT_FALSE(IsUtf8("\xE3\x81"));      // cut short
  EXPECT_FALSE(IsUtf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(IsUtf8("\xED\xA0\x80"));  // a surrogate
}

}  // namespace
}  // namespace tatayoko::hardening
