// `play`: every game replayed and checked by the rules, win counts that add up, a seed that
// fixes the games, each seat at its own level, chips, and the Wilson interval.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/stats.h"
#include "cli_support.h"

namespace tatayoko::cli::testing {
namespace {

// Board 1: 6 by 6 empty. Board 2: 3 by 3 empty. Board 3: one vertical pocket for the first
// seat, then a row of four for the second. Board 4: 5 by 4 with holes. Board 5: 2 by 2 empty.
constexpr char kBoards[] =
    "5\n"
    "6 6\n1 1 1 1 1 1\n1 1 1 1 1 1\n1 1 1 1 1 1\n1 1 1 1 1 1\n1 1 1 1 1 1\n1 1 1 1 1 1\n"
    "3 3\n1 1 1\n1 1 1\n1 1 1\n"
    "4 4\n1 0 0 0\n1 0 0 0\n0 0 0 0\n1 1 1 1\n"
    "5 4\n1 1 0 1 1\n1 1 1 1 1\n1 8 1 1 0\n1 1 1 1 1\n"
    "2 2\n1 1\n1 1\n";

std::vector<std::vector<int>> BoardCells(int boardNo) {
  std::istringstream numbers(kBoards);
  int count = 0;
  numbers >> count;
  for (int b = 1; b <= count; ++b) {
    int width = 0;
    int height = 0;
    numbers >> width >> height;
    std::vector<std::vector<int>> cells(static_cast<std::size_t>(width),
                                        std::vector<int>(static_cast<std::size_t>(height)));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x)
        numbers >> cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
    }
    if (b == boardNo)
      return cells;
  }
  return {};
}

struct Summary {
  std::vector<std::vector<int>> games;  // the moves of each game, with --moves
  std::string header;
  int wins[3] = {0, 0, 0};
  int levels[3] = {0, 0, 0};
};

// Splits the output of `play --moves` into the games and the two seats' lines, checking the
// rate and the interval that each seat's line gives for its wins.
Summary ParsePlay(const std::string& out, int games) {
  Summary summary;
  const std::vector<std::string> lines = Lines(out);
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(games) + 3) << out;
  if (lines.size() != static_cast<std::size_t>(games) + 3)
    return summary;
  for (int g = 0; g < games; ++g) {
    std::istringstream slots(lines[static_cast<std::size_t>(g)]);
    summary.games.emplace_back();
    for (int slot = 0; slots >> slot;)
      summary.games.back().push_back(slot);
  }
  summary.header = lines[static_cast<std::size_t>(games)];
  const std::regex seatLine(
      R"((first|second) \(level ([1-3])\): (\d+) wins?, ([0-9.]+)% \[([0-9.]+)%, ([0-9.]+)%\])");
  for (int seat = 1; seat <= 2; ++seat) {
    const std::string& line = lines[static_cast<std::size_t>(games + seat)];
    std::smatch m;
    if (!std::regex_match(line, m, seatLine)) {
      ADD_FAILURE() << "unexpected line: " << line;
      continue;
    }
    EXPECT_EQ(m[1], seat == 1 ? "first" : "second");
    summary.levels[seat] = std::stoi(m[2]);
    const int wins = std::stoi(m[3]);
    summary.wins[seat] = wins;
    const Interval interval = WilsonInterval(wins, games);
    EXPECT_NEAR(std::stod(m[4]), 100.0 * wins / games, 0.051) << line;
    EXPECT_NEAR(std::stod(m[5]), 100.0 * interval.low, 0.051) << line;
    EXPECT_NEAR(std::stod(m[6]), 100.0 * interval.high, 0.051) << line;
  }
  return summary;
}

// Plays the moves again by the rules and returns the winner, or 0 after a fault.
int ReplayGame(std::vector<std::vector<int>> cells, const std::vector<int>& slots, bool freeRule) {
  const int width = static_cast<int>(cells.size());
  const int height = width > 0 ? static_cast<int>(cells[0].size()) : 0;
  auto empty = [&](int x, int y) {
    return x >= 1 && y >= 1 && x <= width && y <= height &&
           cells[static_cast<std::size_t>(x - 1)][static_cast<std::size_t>(y - 1)] == 1;
  };
  auto canPlace = [&](bool vertical) {
    for (int x = 1; x <= width; ++x) {
      for (int y = 1; y <= height; ++y) {
        if (empty(x, y) && (vertical ? empty(x, y + 1) : empty(x + 1, y)))
          return true;
      }
    }
    return false;
  };
  int seat = 1;
  for (int slot : slots) {
    const bool vertical = slot >= 72;
    const int x = vertical ? (slot - 72) / 8 + 1 : slot % 8 + 1;
    const int y = vertical ? (slot - 72) % 8 + 1 : slot / 8 + 1;
    const int x2 = vertical ? x : x + 1;
    const int y2 = vertical ? y + 1 : y;
    if (!freeRule && vertical != (seat == 1)) {
      ADD_FAILURE() << "seat " << seat << " placed in the wrong direction at slot " << slot;
      return 0;
    }
    if (!empty(x, y) || !empty(x2, y2)) {
      ADD_FAILURE() << "slot " << slot << " is not open";
      return 0;
    }
    cells[static_cast<std::size_t>(x - 1)][static_cast<std::size_t>(y - 1)] = 2;
    cells[static_cast<std::size_t>(x2 - 1)][static_cast<std::size_t>(y2 - 1)] = 2;
    seat = 3 - seat;
  }
  const bool stuck = freeRule ? !canPlace(true) && !canPlace(false) : !canPlace(seat == 1);
  if (!stuck) {
    ADD_FAILURE() << "the game stopped while seat " << seat << " could still place";
    return 0;
  }
  return 3 - seat;
}

class Play : public ::testing::Test {
 protected:
  Outcome Run(std::vector<std::string> words) {
    words.insert(words.begin(), {"play", file_});
    return RunTool(words);
  }

  TempFolder folder_;
  std::string file_ = folder_.Write("boards.txt", kBoards);
};

TEST_F(Play, EveryGameFollowsTheRulesAndTheCountsAddUp) {
  struct Case {
    int board;
    const char* rule;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {1, "fixed", "3", "1"},
      {1, "free", "1", "1"},
      {4, "fixed", "2", "3"},
      {4, "free", "3", "2"},
  };
  constexpr int kGames = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.board) + " " + c.rule + " " + c.first + " " + c.second);
    const Outcome run = Run({std::to_string(c.board), "--first", c.first, "--second", c.second,
                             "--rule", c.rule, "--games", std::to_string(kGames), "--moves"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Summary summary = ParsePlay(run.out, kGames);
    ASSERT_EQ(summary.games.size(), static_cast<std::size_t>(kGames));
    int replayed[3] = {0, 0, 0};
    for (const auto& game : summary.games)
      ++replayed[ReplayGame(BoardCells(c.board), game, std::string(c.rule) == "free")];
    EXPECT_EQ(replayed[0], 0);
    EXPECT_EQ(summary.wins[1], replayed[1]);
    EXPECT_EQ(summary.wins[2], replayed[2]);
    EXPECT_EQ(summary.wins[1] + summary.wins[2], kGames);
    EXPECT_EQ(summary.levels[1], std::stoi(c.first));
    EXPECT_EQ(summary.levels[2], std::stoi(c.second));
    EXPECT_EQ(summary.header, "board " + std::to_string(c.board) + " (" +
                                  (c.board == 1 ? "6x6" : "5x4") + "), " + c.rule +
                                  " rule, 0 chips, 60 games, seed 1");
  }
}

TEST_F(Play, TheSeedFixesTheGames) {
  const std::vector<std::string> words{"1", "--first", "2",  "--second",
                                       "1", "--games", "30", "--moves"};
  auto withSeed = [&](const std::string& seed) {
    std::vector<std::string> w = words;
    if (!seed.empty())
      w.insert(w.end(), {"--seed", seed});
    const Outcome run = Run(w);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  };
  const std::string seven = withSeed("7");
  EXPECT_EQ(withSeed("7"), seven);
  EXPECT_NE(withSeed("8"), seven);
  EXPECT_EQ(withSeed(""), withSeed("1"));
}

// The level of the seat about to move decides how it chooses. On the empty 3 by 3 board a
// scored first move always takes the middle column (slots 80, 81). On board 3 the first
// seat's move is forced (slot 72), and a scored answer of the second seat never takes the
// middle of its row (slot 25).
TEST_F(Play, EachSeatChoosesAtItsOwnLevel) {
  struct Case {
    const char* board;
    const char* first;
    const char* second;
    std::size_t move;         // index of the move looked at
    std::vector<int> scored;  // the moves a scored choice can make
    bool onlyScored;          // whether every game keeps to them
  };
  const Case cases[] = {
      {"2", "3", "1", 0, {80, 81}, true},  {"2", "1", "3", 0, {80, 81}, false},
      {"2", "2", "3", 0, {80, 81}, false}, {"3", "1", "3", 1, {24, 26}, true},
      {"3", "3", "1", 1, {24, 26}, false}, {"3", "3", "2", 1, {24, 26}, false},
  };
  constexpr int kGames = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("board ") + c.board + ", levels " + c.first + " and " + c.second);
    const Outcome run = Run({c.board, "--first", c.first, "--second", c.second, "--games",
                             std::to_string(kGames), "--moves"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Summary summary = ParsePlay(run.out, kGames);
    int keeping = 0;
    for (const auto& game : summary.games) {
      ASSERT_GT(game.size(), c.move);
      keeping += std::count(c.scored.begin(), c.scored.end(), game[c.move]) > 0 ? 1 : 0;
    }
    if (c.onlyScored) {
      EXPECT_EQ(keeping, kGames);
    } else {
      EXPECT_LT(keeping, kGames);
    }
  }
}

// On the 2 by 2 board the first seat always wins without chips. Two chips leave one pair of
// cells open; when it is not a vertical pair the first seat cannot move and loses at once.
TEST_F(Play, ChipsAreLaidBeforeEachGame) {
  constexpr int kGames = 60;
  for (const char* chips : {"0", "2"}) {
    SCOPED_TRACE(std::string("chips ") + chips);
    const Outcome run = Run({"5", "--first", "1", "--second", "1", "--chips", chips, "--games",
                             std::to_string(kGames), "--moves", "--colors", "brown"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Summary summary = ParsePlay(run.out, kGames);
    int empty = 0;
    for (const auto& game : summary.games) {
      if (game.empty()) {
        ++empty;
        continue;
      }
      ASSERT_EQ(game.size(), 1u);
      EXPECT_TRUE(game[0] == 72 || game[0] == 80) << game[0];
    }
    EXPECT_EQ(summary.wins[2], empty);
    if (std::string(chips) == "0") {
      EXPECT_EQ(empty, 0);
    } else {
      EXPECT_GT(empty, 0);
      EXPECT_LT(empty, kGames);
    }
  }
}

TEST(WilsonInterval, KnownValues) {
  struct Case {
    int wins;
    int games;
    double low;
    double high;
  };
  const Case cases[] = {
      {812, 1000, 0.78661, 0.83501},
      {0, 10, 0.0, 0.27753},
      {10, 10, 0.72247, 1.0},
      {1, 2, 0.09453, 0.90547},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wins) + " of " + std::to_string(c.games));
    const Interval interval = WilsonInterval(c.wins, c.games);
    EXPECT_NEAR(interval.low, c.low, 5e-5);
    EXPECT_NEAR(interval.high, c.high, 5e-5);
  }
}

}  // namespace
}  // namespace tatayoko::cli::testing
