// `check`: the worked example, every cell code, the shipped library against an independent
// reading, faulty files reported exactly as the game reports them, and the default file
// found beside the program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli_support.h"
#include "game/game.h"
#include "game/game_view.h"
#include "game/settings.h"
#include "platform/headless_platform.h"

namespace tatayoko::cli::testing {
namespace {

// Expected outputs join this text directly after the line with the file name and board count, so
// it must keep its final newline. The characters stand in the order of the cell codes 0 to 8.
constexpr char kLegendLine[] =
    "legend: . no cell, o empty, R B W domino (red, blue, brown), r b w chip (red, blue, "
    "brown), # blocked\n";

TEST(Check, WorkedExample) {
  TempFolder folder;
  const std::string file = folder.Write("boards.txt",
                                        "2\n"
                                        "3 2\n"
                                        "1 1 1\n"
                                        "1 0 1\n"
                                        "4 4\n"
                                        "1 1 1 1\n"
                                        "1 1 1 1\n"
                                        "1 1 1 1\n"
                                        "1 1 1 1\n");
  const Outcome run = RunTool({"check", file});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // Board 1 has six cells less the hole at (2,2), so five are empty. The hole closes column 2,
  // leaving columns 1 and 3 for vertical placements, and breaks row 2, leaving the two horizontal
  // ones of row 1. Board 2 has 4 columns with 3 places each, and the same by rows: 12 and 12.
  EXPECT_EQ(run.out, file + ": 2 boards\n" + kLegendLine +
                         "\n"
                         "board 1: 3x2\n"
                         "o o o\n"
                         "o . o\n"
                         "empty cells 5, vertical placements 2, horizontal placements 2\n"
                         "\n"
                         "board 2: 4x4\n"
                         "o o o o\n"
                         "o o o o\n"
                         "o o o o\n"
                         "o o o o\n"
                         "empty cells 16, vertical placements 12, horizontal placements 12\n");
}

// Every code has its own character, and only code 1 makes a placement.
TEST(Check, EveryCellCode) {
  TempFolder folder;
  // The single vertical placement is column 5, rows 2 and 3. The 2 in the middle of row 3 splits
  // it into two pairs, which give the two horizontal ones.
  const std::string file = folder.Write("codes.txt", "1\n5 3\n0 1 2 3 4\n5 6 7 8 1\n1 1 2 1 1\n");
  const Outcome run = RunTool({"check", file});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, file + ": 1 board\n" + kLegendLine +
                         "\n"
                         "board 1: 5x3\n"
                         ". o R B W\n"
                         "r b w # o\n"
                         "o o R o o\n"
                         "empty cells 6, vertical placements 1, horizontal placements 2\n");
}

// The shipped library, whatever boards it holds, read here with a reader of the test's own.
TEST(Check, ShippedLibraryMatchesAnIndependentReading) {
  std::string text = ReadWhole(TATAYOKO_SHIPPED_BOARDS);
  // Numbers in the file may be separated by commas as well as white space; with commas turned into
  // spaces, stream extraction reads both alike.
  for (char& c : text) {
    if (c == ',')
      c = ' ';
  }
  std::istringstream numbers(text);
  int count = 0;
  ASSERT_TRUE(numbers >> count);
  ASSERT_GE(count, 1);
  ASSERT_LE(count, 100);

  std::string expected = std::string(TATAYOKO_SHIPPED_BOARDS) + ": " + std::to_string(count) +
                         (count == 1 ? " board\n" : " boards\n") + kLegendLine;
  // The position in this string is the cell code. Reading it with at() makes a code outside 0 to 8
  // throw and fail the test instead of printing a wrong character.
  const std::string chars = ".oRBWrbw#";
  for (int b = 1; b <= count; ++b) {
    int width = 0;
    int height = 0;
    ASSERT_TRUE(numbers >> width >> height) << "board " << b;
    std::vector<std::vector<int>> cells(static_cast<std::size_t>(height),
                                        std::vector<int>(static_cast<std::size_t>(width)));
    for (auto& row : cells) {
      for (int& cell : row)
        ASSERT_TRUE(numbers >> cell) << "board " << b;
    }
    // The bounds come first, so asking for the neighbour past the right or bottom edge yields
    // false without touching the vectors. Negative coordinates are not handled, and the loops
    // below never pass them.
    auto empty = [&](int x, int y) {
      return x < width && y < height &&
             cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == 1;
    };
    int emptyCells = 0;
    int vertical = 0;
    int horizontal = 0;
    expected += "\nboard " + std::to_string(b) + ": " + std::to_string(width) + "x" +
                std::to_string(height) + "\n";
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        expected += (x > 0 ? " " : "");
        expected += chars.at(static_cast<std::size_t>(
            cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
        // Each placement is counted once, from its upper or left cell, because only the neighbours
        // below and to the right are looked at.
        emptyCells += empty(x, y) ? 1 : 0;
        vertical += empty(x, y) && empty(x, y + 1) ? 1 : 0;
        horizontal += empty(x, y) && empty(x + 1, y) ? 1 : 0;
      }
      expected += "\n";
    }
    expected += "empty cells " + std::to_string(emptyCells) + ", vertical placements " +
                std::to_string(vertical) + ", horizontal placements " + std::to_string(horizontal) +
                "\n";
  }

  const Outcome run = RunTool({"check", TATAYOKO_SHIPPED_BOARDS});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, expected);
}

// The message that the game shows when it cannot start with the file as its BANDATA.txt.
std::string GameStartUpError(const std::string& folder) {
  // Starts a game without a display on the given folder and returns the first fatal error it
  // recorded. The program folder must be set before FormLoad, which looks for the board file
  // there. The check on FormLoad is an EXPECT because an ASSERT cannot be used in a function that
  // returns a value.
  Settings settings;
  HeadlessPlatform platform;
  platform.SetProgramFolder(folder);
  NullView view;
  Game game(settings, platform, view);
  EXPECT_FALSE(game.FormLoad());
  return platform.fatalErrors().empty() ? "" : platform.fatalErrors().front();
}

TEST(Check, FaultyFilesAreReportedAsTheGameReportsThem) {
  struct Case {
    const char* what;
    const char* text;
    int line;
  };
  const Case cases[] = {
      {"three boards announced, two given", "3\n1 2\n1\n1\n2 1\n1 1\n", 6},
      {"a word where a number belongs", "1\n2 2\n1 1\n1 x\n", 4},
      {"a width past 9", "1\n\n10 1\n1 1 1 1 1 1 1 1 1 1\n", 3},
      {"a board count past 100", "101\n", 1},
      {"an empty file", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    // The file must carry the game's own file name, because GameStartUpError hands the game only
    // the folder.
    const std::string file = folder.Write(kBoardFileName, c.text);
    const Outcome run = RunTool({"check", file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // A prefix test for the place of the fault; the full wording is then compared with the game's
    // message, so the two cannot drift apart.
    EXPECT_EQ(run.err.rfind(file + ":" + std::to_string(c.line) + ": ", 0), 0u) << run.err;
    EXPECT_EQ(run.err, GameStartUpError(folder.path()) + "\n");
  }
}

TEST(Check, MissingFileIsReportedWithoutALine) {
  TempFolder folder;
  // The path is only composed and nothing is written, so both the tool and the game meet a file
  // that does not exist.
  const std::string file = folder.path() + "/" + kBoardFileName;
  const Outcome run = RunTool({"check", file});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind(file + ": ", 0), 0u) << run.err;
  EXPECT_EQ(run.err, GameStartUpError(folder.path()) + "\n");
}

// Run as the program, under `timeout`, so that a reader that hangs fails the test (status
// 124) instead of stalling it; the game shows the same message.
TEST(Check, FilesThatAreNoBoardFilesFailAtOnce) {
  struct Case {
    const char* what;
    std::string kind;  // the file's reason after "FILE: "
  };
  const Case cases[] = {
      {"a FIFO without a writer", "普通のファイルではありません（名前付きパイプです）"},
      {"a link to /dev/zero", "普通のファイルではありません（デバイスです）"},
      {"a folder", "普通のファイルではありません（フォルダーです）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string file = folder.path() + "/" + kBoardFileName;
    // The expected reason also decides what is created under the board file's name: a named pipe,
    // a link to the endless device, or else a folder. A change to the message texts must keep
    // these words.
    if (c.kind.find("名前付きパイプ") != std::string::npos)
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    else if (c.kind.find("デバイス") != std::string::npos)
      std::filesystem::create_symlink("/dev/zero", file);
    else
      std::filesystem::create_directory(file);
    // Ten seconds is the limit after which timeout ends the child. The temporary folder serves as
    // the working folder and also takes the captured output.
    const Outcome run =
        RunProgram("timeout", {"10", TATAYOKO_CLI_PROGRAM, "check", file}, folder.path(), folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, file + ": " + c.kind + "\n");
    EXPECT_EQ(run.err, GameStartUpError(folder.path()) + "\n");
  }
  TempFolder folder;
  // RunProgram quotes each word, so the empty name reaches the tool as an argument of its own.
  // Were it dropped, check would fall back to its default file.
  const Outcome run =
      RunProgram("timeout", {"10", TATAYOKO_CLI_PROGRAM, "check", ""}, folder.path(), folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "ボードファイルの名前が空です\n");
}

// Without a FILE the program reads the BANDATA.txt in its own folder, wherever it is started
// from and also when it is started through a symbolic link from a folder without one.
TEST(Check, DefaultFileLiesBesideTheProgram) {
  // Links are resolved first, so that the expected path is that of the real program's folder,
  // which the tool must also find when started through the link.
  const std::filesystem::path program = std::filesystem::canonical(TATAYOKO_CLI_PROGRAM);
  const std::string besideProgram = (program.parent_path() / kBoardFileName).string();
  TempFolder folder;
  const std::string link = folder.path() + "/linked-cli";
  std::filesystem::create_symlink(program, link);

  const Outcome expected = RunTool({"check", besideProgram});
  ASSERT_EQ(expected.status, 0) << expected.err;
  for (const std::string& started : {program.string(), link}) {
    SCOPED_TRACE(started);
    const Outcome run = RunProgram(started, {"check"}, folder.path(), folder);
    EXPECT_EQ(run.status, 0) << run.err;
    // The output opens with the path of the file that was read, so equality proves that the same
    // file was chosen and not just one with equal boards.
    EXPECT_EQ(run.out, expected.out);
  }
}

}  // namespace
}  // namespace tatayoko::cli::testing
