// The solve subcommand of tatayoko-cli, run in-process on small board files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/cli_support.h"

namespace tatayoko::cli {
namespace {

using testing::Lines;
using testing::RunTool;
using testing::TempFolder;

// Board 1: an L of four cells where only the upper vertical placement wins for the first
// player: the lower one leaves the horizontal side the top row.
// Board 2: 2 by 2, won by the first player under the fixed rule and lost under the free
// rule, where any placement leaves one more.
// Board 3: 4 by 4, lost for the first player under the free rule (the second mirrors).
// Board 4: 9 by 9, too large to decide in a moment.
constexpr char kBoards[] =
    "4\n"
    "2 3\n1 1\n1 0\n1 0\n"
    "2 2\n1 1\n1 1\n"
    "4 4\n1 1 1 1\n1 1 1 1\n1 1 1 1\n1 1 1 1\n"
    "9 9\n"
    "1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n"
    "1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n"
    "1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n";

TEST(SolveCommand, NamesTheWinnerAndAWinningMove) {
  TempFolder folder;
  const std::string file = folder.Write("boards.txt", kBoards);
  struct Case {
    std::vector<std::string> words;
    std::string winner;
    std::string move;  // empty when the mover loses
  };
  const Case cases[] = {
      {{"solve", file, "1"}, "winner: 1", "move: 72"},
      {{"solve", file, "1", "--turn", "2"}, "winner: 1", ""},
      {{"solve", file, "3", "--rule", "free"}, "winner: 2", ""},
      {{"solve", file, "3", "--rule=free", "--turn", "2"}, "winner: 1", ""},
      // The empty 4 by 4 board: the first player wins, with any number of threads.
      {{"solve", file, "2", "--threads", "1"}, "winner: 1", "move: "},
      {{"solve", file, "2", "--threads", "3"}, "winner: 1", "move: "},
      {{"solve", file, "2", "--rule", "free", "--threads", "4"}, "winner: 2", ""},
  };
  for (const Case& c : cases) {
    const auto outcome = RunTool(c.words);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), c.move.empty() ? 3u : 4u) << outcome.out;
    EXPECT_EQ(lines[0], c.winner);
    std::size_t next = 1;
    if (!c.move.empty()) {
      EXPECT_EQ(lines[next++].rfind(c.move, 0), 0u) << outcome.out;
    }
    EXPECT_EQ(lines[next].rfind("nodes: ", 0), 0u) << lines[next];
    EXPECT_EQ(lines[next + 1].rfind("seconds: ", 0), 0u) << lines[next + 1];
  }
}

TEST(SolveCommand, OutOfTimeIsUnknownAndStillSucceeds) {
  TempFolder folder;
  const std::string file = folder.Write("boards.txt", kBoards);
  const auto outcome = RunTool({"solve", file, "4", "--limit", "0.001"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const auto lines = Lines(outcome.out);
  ASSERT_EQ(lines.size(), 3u) << outcome.out;
  EXPECT_EQ(lines[0], "winner: unknown");
}

TEST(SolveCommand, AllBoardsAsATable) {
  TempFolder folder;
  const std::string file = folder.Write("boards.txt", kBoards);
  const auto outcome = RunTool({"solve", file, "--all", "--limit", "0.5"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::vector<std::string> expected{"board\twidth\theight\tfixed\tfree", "1\t2\t3\t1\t1",
                                          "2\t2\t2\t1\t2", "3\t4\t4\t1\t2",
                                          "4\t9\t9\tunknown\tunknown"};
  EXPECT_EQ(Lines(outcome.out), expected);
}

TEST(SolveCommand, WrongCommandLines) {
  TempFolder folder;
  const std::string file = folder.Write("boards.txt", kBoards);
  const std::vector<std::vector<std::string>> wrong{
      {"solve", file},
      {"solve", file, "5"},
      {"solve", file, "1", "--turn", "3"},
      {"solve", file, "1", "--rule", "diagonal"},
      {"solve", file, "1", "--limit", "-1"},
      {"solve", file, "1", "--limit", "1e3"},
      {"solve", file, "1", "--limit", "soon"},
      {"solve", file, "--all", "--rule", "free"},
  };
  for (const auto& words : wrong) {
    const auto outcome = RunTool(words);
    EXPECT_EQ(outcome.status, 2) << words.back();
    EXPECT_NE(outcome.err.find("tatayoko-cli solve"), std::string::npos) << outcome.err;
    EXPECT_TRUE(outcome.out.empty());
  }
  const auto missing = RunTool({"solve", folder.path() + "/none.txt", "1"});
  EXPECT_EQ(missing.status, 1);
}

}  // namespace
}  // namespace tatayoko::cli
