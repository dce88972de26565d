// --json: every shape parsed back, one value a line, with the same facts as the text output
// of the same command.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_support.h"

namespace tatayoko::cli::testing {
namespace {

using nlohmann::json;

// Board 1: 3 by 2 with a hole and a chip. Board 2: 2 by 2 empty. Board 3: 9 by 9 empty.
constexpr char kBoards[] =
    "3\n"
    "3 2\n1 1 5\n1 0 1\n"
    "2 2\n1 1\n1 1\n"
    "9 9\n"
    "1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n"
    "1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n"
    "1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n";

// Each line of `text` parsed as one JSON value; a line that is no JSON fails the test.
std::vector<json> JsonLines(const std::string& text) {
  std::vector<json> values;
  for (const std::string& line : Lines(text)) {
    // The last argument turns exceptions off: a bad line becomes a discarded value, which keeps
    // its place in the result so that later indexes still match the lines.
    values.push_back(json::parse(line, nullptr, false));
    EXPECT_FALSE(values.back().is_discarded()) << line;
  }
  // Lines() returns the same result with or without a final newline, so its presence is checked
  // here on the raw text.
  EXPECT_TRUE(text.empty() || text.back() == '\n');
  return values;
}

std::vector<std::string> Keys(const json& object) {
  // Sorting makes the comparison independent of the order in which the keys are stored. Callers
  // compare the complete list, so an added key fails a test just as a missing one does.
  std::vector<std::string> keys;
  for (const auto& item : object.items())
    keys.push_back(item.key());
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The three boards cover different needs: a hole and a chip for the counts, an empty 2 by 2 that
// is solved by hand, and a 9 by 9 that stays undecided under a short limit. folder_ must be
// declared before file_, which is written into it.
class Json : public ::testing::Test {
 protected:
  TempFolder folder_;
  std::string file_ = folder_.Write("boards.txt", kBoards);
};

TEST_F(Json, CheckGivesEachBoardWithItsCellsAndCounts) {
  const Outcome run = RunTool({"check", file_, "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<json> boards = JsonLines(run.out);
  ASSERT_EQ(boards.size(), 3u);
  const std::vector<std::string> keys{"board",      "cells",    "empty", "height",
                                      "horizontal", "vertical", "width"};
  for (const json& board : boards)
    EXPECT_EQ(Keys(board), keys) << board;
  EXPECT_EQ(boards[0]["board"], 1);
  EXPECT_EQ(boards[0]["width"], 3);
  EXPECT_EQ(boards[0]["height"], 2);
  // Cells come as a list of rows from the top, each from left to right, holding the codes of the
  // board file and not the letters of the text output.
  EXPECT_EQ(boards[0]["cells"], json::parse("[[1, 1, 5], [1, 0, 1]]"));
  // Six cells less the chip at (3,1) and the hole at (2,2). Row 1 keeps one horizontal pair,
  // columns 1 and 2, while the hole leaves row 2 none.
  EXPECT_EQ(boards[0]["empty"], 4);
  EXPECT_EQ(boards[0]["vertical"], 1);  // column 1: the chip closes column 3
  EXPECT_EQ(boards[0]["horizontal"], 1);
  EXPECT_EQ(boards[2]["cells"].size(), 9u);
  EXPECT_EQ(boards[2]["empty"], 81);
  // The same counts as the text.
  const std::string text = RunTool({"check", file_}).out;
  // The text side is built from the JSON values, so the two forms are compared with each other and
  // not each with its own constant.
  for (const json& board : boards) {
    const std::string counts = "empty cells " + board["empty"].dump() + ", vertical placements " +
                               board["vertical"].dump() + ", horizontal placements " +
                               board["horizontal"].dump();
    EXPECT_NE(text.find(counts), std::string::npos) << counts;
  }
}

TEST_F(Json, MovesGivesEachCandidateAsTheTableDoes) {
  const std::vector<std::string> words{"moves", file_, "3", "--turn", "2", "--rule", "free"};
  std::vector<std::string> withJson = words;
  withJson.push_back("--json");
  const Outcome run = RunTool(withJson);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<json> moves = JsonLines(run.out);
  const std::vector<std::string> table = Lines(RunTool(words).out);
  // The table has a header line that the JSON form leaves out, which is why entry i is compared
  // with line i + 1.
  ASSERT_EQ(moves.size() + 1, table.size());
  ASSERT_EQ(moves.size(), 144u);  // every place of the empty 9 by 9 board, both ways
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const json& m = moves[i];
    EXPECT_EQ(Keys(m), (std::vector<std::string>{"n", "score", "slot", "x", "y"}));
    // dump() writes an integer as bare digits, so joining the values with tabs rebuilds the table
    // row exactly, including the column order n, slot, x, y, score.
    const std::string row = m["n"].dump() + "\t" + m["slot"].dump() + "\t" + m["x"].dump() + "\t" +
                            m["y"].dump() + "\t" + m["score"].dump();
    EXPECT_EQ(row, table[i + 1]);
  }
}

TEST_F(Json, SolveGivesTheVerdictWithNullForWhatIsNotKnown) {
  // Several moves may be listed because any winning placement is a right answer. A lone null means
  // that no move is expected: either the mover loses, as on the 2 by 2 board under the free rule,
  // where the reply takes the last domino, or the time ran out.
  struct Case {
    std::vector<std::string> words;
    json winner;
    std::vector<json> moves;  // the winning placements of the mover, or null
  };
  // On the 2 by 2 board either domino of the mover wins, under the fixed rule: the vertical
  // ones of columns 1 and 2 (slots 72 and 80), the horizontal ones of rows 1 and 2 (0 and 8).
  const Case cases[] = {
      {{"solve", file_, "2"}, 1, {72, 80}},
      {{"solve", file_, "2", "--rule", "free"}, 2, {nullptr}},
      {{"solve", file_, "2", "--turn", "2"}, 2, {0, 8}},
      {{"solve", file_, "3", "--rule", "free", "--limit", "0.05"}, nullptr, {nullptr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    std::vector<std::string> words = c.words;
    words.push_back("--json");
    const Outcome run = RunTool(words);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 1u);
    const json& v = lines[0];
    EXPECT_EQ(Keys(v), (std::vector<std::string>{"board", "move", "nodes", "rule", "seconds",
                                                 "turn", "winner"}));
    // The third word is the board number in every case, and the verdict must give it back as a
    // number.
    EXPECT_EQ(v["board"], std::stoi(c.words[2]));
    // The expected rule is read from the command itself. The size test comes first so that
    // words[4] exists; without --rule in fourth place the default is fixed, also for the case with
    // --turn.
    EXPECT_EQ(v["rule"], words.size() > 4 && words[3] == "--rule" ? words[4] : "fixed");
    EXPECT_EQ(v["winner"], c.winner);
    // Null is looked up like any other value, so a move given where none is expected fails too.
    EXPECT_NE(std::find(c.moves.begin(), c.moves.end(), v["move"]), c.moves.end()) << v;
    // Nodes and seconds vary from run to run, so only their type and sign are checked, and this
    // holds for the undecided board as well.
    EXPECT_TRUE(v["nodes"].is_number_integer() && v["nodes"] > 0) << v;
    EXPECT_TRUE(v["seconds"].is_number() && v["seconds"] >= 0) << v;
  }
}

TEST_F(Json, SolveAllGivesALinePerBoard) {
  const Outcome run = RunTool({"solve", file_, "--all", "--limit", "0.05", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<json> boards = JsonLines(run.out);
  // One object for each board, with the winner under both rules side by side. Board 2 shows that
  // the rule matters: player 1 wins with fixed, player 2 with free. A rule not decided within the
  // limit is null, and for board 1 only the keys are compared.
  ASSERT_EQ(boards.size(), 3u);
  EXPECT_EQ(boards[1], json::parse(R"({"board": 2, "width": 2, "height": 2, "fixed": 1,
                                       "free": 2})"));
  EXPECT_EQ(boards[2], json::parse(R"({"board": 3, "width": 9, "height": 9, "fixed": null,
                                       "free": null})"));
  EXPECT_EQ(Keys(boards[0]),
            (std::vector<std::string>{"board", "fixed", "free", "height", "width"}));
}

TEST_F(Json, PlayGivesEachGameThenTheResult) {
  // The fixed seed lets the same match be played twice, once as JSON and once as text, and
  // compared game by game.
  const std::vector<std::string> words{"play", file_,     "2", "--first", "perfect", "--second",
                                       "2",    "--games", "7", "--moves", "--seed",  "5"};
  std::vector<std::string> withJson = words;
  withJson.push_back("--json");
  const Outcome run = RunTool(withJson);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<json> lines = JsonLines(run.out);
  const std::vector<std::string> text = Lines(RunTool(words).out);
  // Seven games and one result object; the text form has the same seven game lines followed by
  // three lines of summary.
  ASSERT_EQ(lines.size(), 8u);
  ASSERT_EQ(text.size(), 10u);
  int wins[3] = {0, 0, 0};
  for (int g = 0; g < 7; ++g) {
    const json& game = lines[static_cast<std::size_t>(g)];
    EXPECT_EQ(Keys(game), (std::vector<std::string>{"game", "moves", "winner"}));
    EXPECT_EQ(game["game"], g + 1);
    // Rebuilds the text line of the game from its slots, separated by single spaces.
    std::string moves;
    for (const json& slot : game["moves"])
      moves += (moves.empty() ? "" : " ") + slot.dump();
    EXPECT_EQ(moves, text[static_cast<std::size_t>(g)]);
    // Each placement is one move; the last one wins.
    EXPECT_EQ(game["winner"], game["moves"].size() % 2 == 1 ? 1 : 2) << game;
    // Counted here from the separate games, to be compared with the totals in the result object
    // below.
    ++wins[game["winner"].get<int>()];
  }
  const json& result = lines[7];
  EXPECT_EQ(Keys(result),
            (std::vector<std::string>{"board", "chips", "colors", "first", "games", "height",
                                      "limit", "rule", "second", "seed", "width"}));
  EXPECT_EQ(result["board"], 2);
  EXPECT_EQ(result["chips"], 0);
  EXPECT_EQ(result["colors"], "red-blue");
  EXPECT_EQ(result["games"], 7);
  EXPECT_EQ(result["seed"], 5);
  EXPECT_EQ(result["rule"], "fixed");
  // The default thinking time in seconds, since the command sets no --limit.
  EXPECT_EQ(result["limit"], 2.0);
  EXPECT_EQ(result["first"]["level"], "perfect");
  // A level is a number for the ordinary players but the word perfect for the solving one, so
  // readers must accept both types.
  EXPECT_EQ(result["second"]["level"], 2);
  for (const char* seat : {"first", "second"}) {
    const json& s = result[seat];
    // Turns the seat's name into the player number that indexes wins.
    const int n = seat[0] == 'f' ? 1 : 2;
    EXPECT_EQ(s["wins"], wins[n]);
    EXPECT_DOUBLE_EQ(s["rate"].get<double>(), wins[n] / 7.0);
    // The rate must lie between low and high, bounds included; how wide the interval is stays
    // open.
    EXPECT_LE(s["low"].get<double>(), s["rate"].get<double>());
    EXPECT_GE(s["high"].get<double>(), s["rate"].get<double>());
  }
  // Without a perfect seat there is no thinking time, and without --moves only the result.
  const Outcome plain =
      RunTool({"play", file_, "1", "--first", "1", "--second", "3", "--games", "4", "--json"});
  const std::vector<json> only = JsonLines(plain.out);
  ASSERT_EQ(only.size(), 1u);
  EXPECT_TRUE(only[0]["limit"].is_null());
  EXPECT_EQ(only[0]["first"]["level"], 1);
  // Every game has a winner, so the wins of both seats add up to the four games played.
  EXPECT_EQ(only[0]["first"]["wins"].get<int>() + only[0]["second"]["wins"].get<int>(), 4);
}

}  // namespace
}  // namespace tatayoko::cli::testing

namespace tatayoko::cli::testing {
namespace {

// On 3 by 2 the first player's first column (slot 72) throws the win away; the middle
// column (80) keeps it.
TEST_F(Json, ReviewGivesEachMoveThenTheSummary) {
  // The fixture's first board has a hole and a chip, so the plain 3 by 2 board needs a file of its
  // own.
  const std::string file = folder_.Write("wide.txt", "1\n3 2\n1 1 1\n1 1 1\n");
  const Outcome run = RunTool({"review", file, "1", "72", "1", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<json> lines = JsonLines(run.out);
  ASSERT_EQ(lines.size(), 3u);
  // After 72, player 2 answers with slot 1 and leaves no column free, so the winner changes from 1
  // to 2. In this form lost is a boolean and better a slot number or null, where the text prints
  // yes, no and a dash.
  EXPECT_EQ(lines[0], json::parse(R"({"move": 1, "player": 1, "slot": 72, "before": 1,
                                      "after": 2, "lost": true, "better": 80})"));
  EXPECT_EQ(lines[1], json::parse(R"({"move": 2, "player": 2, "slot": 1, "before": 2,
                                      "after": 2, "lost": false, "better": null})"));
  // givenAway holds move numbers and not slots: 1 is the first move, which used slot 72. The limit
  // is the default, in seconds.
  EXPECT_EQ(lines[2], json::parse(R"({"board": 1, "rule": "fixed", "limit": 60, "moves": 2,
                                      "givenAway": [1]})"));
  // Not decided in time: null, never a guess.
  const Outcome unknown = RunTool({"review", file_, "3", "76", "--limit", "0.01", "--json"});
  ASSERT_EQ(unknown.status, 0) << unknown.err;
  const std::vector<json> open = JsonLines(unknown.out);
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[0], json::parse(R"({"move": 1, "player": 1, "slot": 76, "before": null,
                                     "after": null, "lost": null, "better": null})"));
  // The list stays an empty array when nothing is known to be given away; an undecided move is not
  // entered.
  EXPECT_EQ(open[1]["givenAway"], json::array());
}

TEST_F(Json, ChipsGiveEachLayoutThenTheCounts) {
  const Outcome run = RunTool({"solve", file_, "2", "--chips", "2", "--rule", "free", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<json> lines = JsonLines(run.out);
  // Two chips on the 2 by 2 board: six layouts. Two chips side by side leave one domino, which
  // the first player takes and wins; two chips across a corner leave none, and the first
  // player loses. Without chips the second player wins under the free rule.
  ASSERT_EQ(lines.size(), 7u);
  // The six layouts are all the ways to choose two of four cells, so their chances must add up to
  // one.
  double chance = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    const json& layout = lines[i];
    EXPECT_EQ(Keys(layout), (std::vector<std::string>{"chance", "chips", "flips", "winner"}));
    ASSERT_EQ(layout["chips"].size(), 2u);
    // Each chip is a pair of coordinates.
    const auto a = layout["chips"][0].get<std::vector<int>>();
    const auto b = layout["chips"][1].get<std::vector<int>>();
    // Chips lie across a corner when both coordinates differ: (1,1) and (2,2) do, while (1,1) and
    // (2,1) share a row and leave the other row free for one domino.
    const bool diagonal = a[0] != b[0] && a[1] != b[1];
    EXPECT_EQ(layout["winner"], diagonal ? 2 : 1) << layout;
    // The verdict without chips is player 2, so the layouts that flip it are those won by player
    // 1, the ones with chips side by side.
    EXPECT_EQ(layout["flips"], !diagonal) << layout;
    chance += layout["chance"].get<double>();
  }
  EXPECT_NEAR(chance, 1.0, 1e-12);
  const json& summary = lines[6];
  EXPECT_EQ(Keys(summary),
            (std::vector<std::string>{"board", "chips", "first", "flips", "layouts", "limit",
                                      "rule", "second", "unknown", "verdict"}));
  EXPECT_EQ(summary["verdict"], 2);
  EXPECT_EQ(summary["layouts"], 6);
  // Four pairs of cells share a side and two are diagonal, which gives the split of 4 to 2.
  EXPECT_EQ(summary["first"]["layouts"], 4);
  EXPECT_EQ(summary["second"]["layouts"], 2);
  EXPECT_EQ(summary["unknown"], json::parse(R"({"layouts": 0, "share": 0.0, "chance": 0.0})"));
  // The share is the plain fraction of layouts, while the chance adds up the layouts' own
  // probabilities. The test therefore fixes the share at 4/6 but asks of the chances only that
  // both players' parts sum to one.
  EXPECT_NEAR(summary["first"]["share"].get<double>(), 4.0 / 6, 1e-12);
  EXPECT_NEAR(summary["first"]["chance"].get<double>() + summary["second"]["chance"].get<double>(),
              1.0, 1e-12);
  // The summary lists the flipping layouts themselves, one entry for each of the four that player
  // 1 wins.
  EXPECT_EQ(summary["flips"].size(), 4u);
}

}  // namespace
}  // namespace tatayoko::cli::testing
