// `moves`: the computer's scores for positions written as boards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_support.h"

namespace tatayoko::cli::testing {
namespace {

// Board 1: 3 by 3 empty. Board 2: 3 wide, 4 high, its outer columns taken on rows 1 to 3
// (a domino, a chip and a blocked cell, all occupied alike). Board 3: 4 wide, 3 high, the
// middle row taken. Board 4: 1 wide, 4 high. Board 5: no two empty cells side by side.
constexpr char kPositions[] =
    "5\n"
    "3 3\n1 1 1\n1 1 1\n1 1 1\n"
    "3 4\n2 1 3\n5 1 6\n8 1 4\n1 1 1\n"
    "4 3\n1 1 1 1\n2 2 3 3\n1 1 1 1\n"
    "1 4\n1\n1\n1\n1\n"
    "2 2\n1 8\n8 1\n";

std::string Table(const std::vector<std::vector<int>>& rows) {
  std::string text = "n\tslot\tx\ty\tscore\n";
  int n = 0;
  for (const auto& row : rows) {
    text += std::to_string(++n);
    for (int value : row)
      text += "\t" + std::to_string(value);
    text += "\n";
  }
  return text;
}

TEST(Moves, ScoresInCandidateOrder) {
  struct Case {
    std::vector<std::string> words;      // after FILE
    std::vector<std::vector<int>> rows;  // slot, x, y, score
  };
  const Case cases[] = {
      {{"1", "--turn", "1", "--rule", "fixed"},
       {{72, 1, 1, 0}, {73, 1, 2, 0}, {80, 2, 1, 2}, {81, 2, 2, 2}, {88, 3, 1, 0}, {89, 3, 2, 0}}},
      {{"1", "--turn", "2", "--rule", "fixed"},
       {{0, 1, 1, 0}, {1, 2, 1, 0}, {8, 1, 2, 2}, {9, 2, 2, 2}, {16, 1, 3, 0}, {17, 2, 3, 0}}},
      {{"1", "--turn", "1", "--rule", "free"},
       {{72, 1, 1, 8},
        {73, 1, 2, 8},
        {80, 2, 1, 6},
        {81, 2, 2, 6},
        {88, 3, 1, 8},
        {89, 3, 2, 8},
        {0, 1, 1, 8},
        {1, 2, 1, 8},
        {8, 1, 2, 6},
        {9, 2, 2, 6},
        {16, 1, 3, 8},
        {17, 2, 3, 8}}},
      {{"2", "--turn", "1", "--rule", "fixed"}, {{80, 2, 1, 0}, {81, 2, 2, -2}, {82, 2, 3, 2}}},
      {{"2", "--turn", "2", "--rule", "fixed"}, {{24, 1, 4, -2}, {25, 2, 4, -2}}},
      {{"3", "--turn", "2", "--rule", "fixed", "--colors", "brown"},
       {{0, 1, 1, 5}, {1, 2, 1, 3}, {2, 3, 1, 5}, {16, 1, 3, 5}, {17, 2, 3, 3}, {18, 3, 3, 5}}},
      {{"4", "--turn", "1", "--rule", "fixed"}, {{72, 1, 1, 2}, {73, 1, 2, 0}, {74, 1, 3, 2}}},
      {{"4", "--rule=free", "--turn=2"}, {{72, 1, 1, 1}, {73, 1, 2, 0}, {74, 1, 3, 1}}},
      {{"5", "--turn", "1", "--rule", "free"}, {}},
  };
  TempFolder folder;
  const std::string file = folder.Write("positions.txt", kPositions);
  for (const Case& c : cases) {
    std::vector<std::string> words{"moves", file};
    words.insert(words.end(), c.words.begin(), c.words.end());
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const Outcome run = RunTool(words);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, Table(c.rows));
  }
}

TEST(Moves, FaultyFileExitsWithTheReadersMessage) {
  TempFolder folder;
  const std::string file = folder.Write("short.txt", "2\n1 2\n1\n1\n");
  const Outcome run = RunTool({"moves", file, "1", "--turn", "1", "--rule", "fixed"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind(file + ":4: ", 0), 0u) << run.err;
}

}  // namespace
}  // namespace tatayoko::cli::testing
