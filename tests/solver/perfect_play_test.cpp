// The perfect seat of `play`: it never loses a game that the solver gives to it, whatever the
// other seat does, and its games stay fixed by the seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/play.h"
#include "game/board_file.h"
#include "game/settings.h"
#include "solver/solver.h"
#include "tests/cli/cli_support.h"

namespace tatayoko::cli {
namespace {

using testing::RunTool;
using testing::TempFolder;

// Small boards with holes, some won by the first seat and some by the second under each rule.
constexpr char kBoards[] =
    "6\n"
    "4 4\n1 1 1 1\n1 1 1 1\n1 1 1 1\n1 1 1 1\n"
    "5 4\n1 1 0 1 1\n1 1 1 1 1\n1 8 1 1 0\n1 1 1 1 1\n"
    "3 5\n1 1 1\n1 0 1\n1 1 1\n1 1 0\n1 1 1\n"
    "5 5\n1 1 1 1 1\n1 1 1 1 1\n1 1 0 1 1\n1 1 1 1 1\n1 1 1 1 1\n"
    "4 3\n1 1 1 1\n1 1 1 1\n1 1 1 1\n"
    "6 3\n1 1 1 0 1 1\n1 1 1 1 1 1\n0 1 1 1 1 1\n";

TEST(PerfectPlayer, NeverLosesAWonPosition) {
  const BoardFileResult file = ReadBoards(std::string_view(kBoards), "boards.txt");
  ASSERT_TRUE(file.ok());
  const BoardLibrary& library = *file.library;
  int winsForSecond = 0;
  for (int board = 1; board <= library.BoardCount; ++board) {
    for (const int rule : {kFixedRule, kFreeRule}) {
      solver::SolveRequest request;
      request.board = library.BoardCells[static_cast<std::size_t>(board)];
      request.width = library.BoardWidths[static_cast<std::size_t>(board)];
      request.height = library.BoardHeights[static_cast<std::size_t>(board)];
      request.placeRule = rule;
      const int winner = solver::Solve(request).winner;
      ASSERT_TRUE(winner == 1 || winner == 2);
      winsForSecond += winner == 2 ? 1 : 0;
      // The other seat at every level, and perfect as well.
      for (int other = 1; other <= 4; ++other) {
        MatchSettings match;
        match.boardNo = board;
        match.placeRule = rule;
        match.games = 8;
        match.seed = static_cast<std::uint64_t>(board * 10 + other);
        match.perfect[static_cast<std::size_t>(winner)] = true;
        match.levels[static_cast<std::size_t>(winner)] = 3;
        match.perfect[static_cast<std::size_t>(3 - winner)] = other == 4;
        match.levels[static_cast<std::size_t>(3 - winner)] = other == 4 ? 3 : other;
        const MatchResult result = PlayMatch(library, match, nullptr);
        EXPECT_EQ(result.wins[static_cast<std::size_t>(winner)], match.games)
            << "board " << board << ", rule " << rule << ", other seat " << other;
      }
    }
  }
  // Both seats must get won boards, or the check covers only one side of the player.
  EXPECT_GT(winsForSecond, 0);
  EXPECT_LT(winsForSecond, 2 * library.BoardCount);
}

TEST(PerfectPlayer, GamesFollowTheSeed) {
  TempFolder folder;
  const std::string file = folder.Write("boards.txt", kBoards);
  auto play = [&](const std::string& seed) {
    return RunTool({"play", file, "2", "--first", "perfect", "--second", "2", "--rule", "free",
                    "--chips", "1", "--games", "12", "--moves", "--seed", seed});
  };
  const auto first = play("7");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(play("7").out, first.out);
  EXPECT_NE(play("8").out, first.out);
  EXPECT_NE(first.out.find("first (perfect): "), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("second (level 2): "), std::string::npos) << first.out;
}

TEST(PerfectPlayer, RefusesAWrongLevelOrLimit) {
  TempFolder folder;
  const std::string file = folder.Write("boards.txt", kBoards);
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--first", "perfekt", "--second", "1"},
        {"--first", "4", "--second", "perfect"},
        {"--first", "perfect", "--second", "1", "--limit", "-1"},
        {"--first", "perfect", "--second", "1", "--limit", "soon"}}) {
    std::vector<std::string> command{"play", file, "1"};
    command.insert(command.end(), words.begin(), words.end());
    const auto outcome = RunTool(command);
    EXPECT_NE(outcome.status, 0) << words[1] << " " << words[3];
    EXPECT_FALSE(outcome.err.empty());
  }
}

}  // namespace
}  // namespace tatayoko::cli
