// The board file reader: the worked example, separators, surplus numbers, every fault with
// its message, and the shipped library.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/board_file.h"
#include "game/rules.h"

namespace tatayoko {
namespace {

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
  ASSERT_TRUE(result.ok()) << result.error->Text();
  const BoardLibrary& lib = *result.library;
  EXPECT_EQ(lib.BoardCount, 2);
  EXPECT_EQ(lib.BoardWidths[1], 3);
  EXPECT_EQ(lib.BoardHeights[1], 2);
  for (int x = 1; x <= 3; ++x) {
    for (int y = 1; y <= 2; ++y) {
      EXPECT_EQ(lib.BoardCells[1](x, y), (x == 2 && y == 2) ? 0 : 1) << x << "," << y;
    }
  }
  EXPECT_EQ(lib.BoardWidths[2], 4);
  EXPECT_EQ(lib.BoardHeights[2], 4);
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
  ExpectExampleLibrary(ReadBoards(std::string(kExample) + "9 9 9 junk\n", "BANDATA.txt"));
}

struct FaultCase {
  const char* name;
  const char* text;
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BoardFileResult result = ReadBoards(c.text, "B.txt");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->Text(), c.message);
  }
}

TEST(BoardFile, MissingFileIsAnError) {
  const BoardFileResult result = ReadBoardFile("/nonexistent/folder/BANDATA.txt");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error->line, 0);
  EXPECT_NE(result.error->Text().find("/nonexistent/folder/BANDATA.txt: ファイルを開けません"),
            std::string::npos)
      << result.error->Text();
}

TEST(BoardFile, ShippedLibraryLoadsAndEveryBoardHasAFirstMove) {
  const BoardFileResult result = ReadBoardFile(TATAYOKO_SHIPPED_BOARDS);
  ASSERT_TRUE(result.ok()) << result.error->Text();
  const BoardLibrary& lib = *result.library;
  for (int b = 1; b <= lib.BoardCount; ++b) {
    const MoveCounts counts =
        CountMoves(lib.BoardCells[b], lib.BoardWidths[b], lib.BoardHeights[b]);
    EXPECT_GT(counts.VertMoves, 0) << "board " << b << " leaves the first player no move";
    EXPECT_GT(counts.HorizMoves, 0) << "board " << b << " leaves the second player no move";
  }
}

}  // namespace
}  // namespace tatayoko
