// review and solve --chips as the tool prints them: the table, the summary, the errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_support.h"

namespace tatayoko::cli::testing {
namespace {

// Board 1: 3 by 2, all empty. The first player wins only with the middle column (slot 80);
// the first column (72) lets the second player's domino at (2,1) (slot 1) leave no column.
// Board 2: 9 by 9, empty, too large to decide in a moment.
constexpr char kBoards[] =
    "2\n"
    "3 2\n1 1 1\n1 1 1\n"
    "9 9\n"
    "1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n"
    "1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n"
    "1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n";

// Each test gets a new fixture and so its own board file. Members are built in declaration order,
// so folder_ must stay above file_, whose initialiser writes into that folder.
class Analysis : public ::testing::Test {
 protected:
  TempFolder folder_;
  std::string file_ = folder_.Write("boards.txt", kBoards);
};

TEST_F(Analysis, ReviewNamesTheMoveThatGaveTheWinAway) {
  // Row 1 reads: before slot 72 player 1 was winning, after it player 2 is, so the win is lost and
  // 80 would have kept it. Row 2 loses nothing, because player 2 was winning before and after slot
  // 1; a dash stands where there is no better move to name.
  const std::vector<std::string> expected{"move\tplayer\tslot\tbefore\tafter\tlost\tbetter",
                                          "1\t1\t72\t1\t2\tyes\t80", "2\t2\t1\t2\t2\tno\t-",
                                          "given away: 1"};
  // Separate words, or the line that play --moves prints as one word.
  for (const auto& words : {std::vector<std::string>{"review", file_, "1", "72", "1"},
                            std::vector<std::string>{"review", file_, "1", "72 1", "--quiet"}}) {
    const Outcome run = RunTool(words);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out), expected);
    EXPECT_EQ(run.err, "");
  }
  // The counterpart: 80 keeps the win, so before and after both name player 1 and the summary says
  // none instead of listing move numbers.
  const Outcome kept = RunTool({"review", file_, "1", "80"});
  ASSERT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(Lines(kept.out),
            (std::vector<std::string>{"move\tplayer\tslot\tbefore\tafter\tlost\tbetter",
                                      "1\t1\t80\t1\t1\tno\t-", "given away: none"}));
}

TEST_F(Analysis, ReviewMarksWhatItCannotDecideUnknown) {
  // A hundredth of a second is too short for the empty 9 by 9 board. Running out of time is still
  // a success with status 0, and an unknown move is not counted as given away.
  const Outcome run = RunTool({"review", file_, "2", "76", "--limit", "0.01"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                "move\tplayer\tslot\tbefore\tafter\tlost\tbetter",
                                "1\t1\t76\tunknown\tunknown\tunknown\t-", "given away: none"}));
}

TEST_F(Analysis, ReviewRefusesWrongMovesByTheirNumber) {
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  // Moves are numbered from 1 in the messages, counting slots and not command words. In the second
  // case 72 fills column 1 and 1 covers (2,1) and (3,1), so no column is left for player 1 and the
  // game is over before slot 88. The values 144 and x share one message, since both fall outside
  // the whole numbers 0 to 143.
  const Case cases[] = {
      {{"review", file_, "1", "72", "80"},
       "tatayoko-cli review: move 2 (slot 80) is vertical, and under the fixed rule player 2 "
       "places only horizontal dominoes (see tatayoko-cli review --help)\n"},
      {{"review", file_, "1", "72", "1", "88"},
       "tatayoko-cli review: move 3 (slot 88) comes after the end of the game: player 2 won "
       "with move 2 (see tatayoko-cli review --help)\n"},
      {{"review", file_, "1", "72", "x"},
       "tatayoko-cli review: move 2 takes a whole number from 0 to 143, not 'x' (see "
       "tatayoko-cli review --help)\n"},
      {{"review", file_, "1", "72", "144"},
       "tatayoko-cli review: move 2 takes a whole number from 0 to 143, not '144' (see "
       "tatayoko-cli review --help)\n"},
      {{"review", file_, "1"},
       "tatayoko-cli review: missing argument: expected FILE BOARD MOVES... (see tatayoko-cli "
       "review --help)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const Outcome run = RunTool(c.words);
    // Wrong arguments end with status 2 and leave standard output empty, so no half-finished table
    // is printed before the error.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.message);
  }
}

// Each layout's winner is the one solve gives for the board with that chip written in.
TEST_F(Analysis, ChipsTableAgreesWithSolvingEachLayout) {
  const Outcome run = RunTool({"solve", file_, "1", "--chips", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 1u + 6u + 7u) << run.out;
  EXPECT_EQ(lines[0], "chips\tchance\twinner\tflips");
  // Indexed by player number, so entry 0 stays unused.
  int wins[3] = {};
  std::string flips;
  for (std::size_t i = 1; i <= 6; ++i) {
    std::vector<std::string> fields;
    std::string field;
    // The tab added at the end closes the last field, which would otherwise never be pushed.
    for (char c : lines[i] + "\t") {
      if (c == '\t') {
        fields.push_back(field);
        field.clear();
      } else {
        field += c;
      }
    }
    ASSERT_EQ(fields.size(), 4u) << lines[i];
    // The chips field starts with a one-digit column, one separator and a one-digit row, so
    // characters 0 and 2 are the coordinates.
    const int x = fields[0][0] - '0';
    const int y = fields[0][2] - '0';
    std::string rows[2] = {"1 1 1", "1 1 1"};
    // Cells sit at the even positions of the row text: x = 3 gives index 4. Code 5 is a chip.
    rows[y - 1][2 * static_cast<std::size_t>(x - 1)] = '5';
    const std::string chipped =
        folder_.Write("chip.txt", "1\n3 2\n" + rows[0] + "\n" + rows[1] + "\n");
    const std::vector<std::string> solved = Lines(RunTool({"solve", chipped, "1"}).out);
    ASSERT_FALSE(solved.empty());
    EXPECT_EQ("winner: " + fields[2], solved[0]) << lines[i];
    // Player 1 wins the board without chips, so a layout flips the result exactly when its winner
    // is not 1.
    EXPECT_EQ(fields[3], fields[2] == "1" ? "no" : "yes") << lines[i];
    if (fields[3] == "yes")
      flips += " " + fields[0];
    ++wins[std::stoi(fields[2])];
  }
  EXPECT_EQ(lines[7], "board 1 (3x2), fixed rule, 1 chip, limit 1 min 00 s");
  EXPECT_EQ(lines[8], "winner without chips: 1");
  EXPECT_EQ(lines[9], "layouts: 6");
  // Finding the text at position 0 makes this a prefix test: the count is checked, the percentages
  // after it are not.
  EXPECT_EQ(lines[10].rfind("first: " + std::to_string(wins[1]) + " (", 0), 0u) << lines[10];
  EXPECT_EQ(lines[11].rfind("second: " + std::to_string(wins[2]) + " (", 0), 0u) << lines[11];
  EXPECT_EQ(lines[12], "unknown: 0 (0.0%), chance 0.0%");
  EXPECT_EQ(lines[13], "flips:" + (flips.empty() ? std::string(" none") : flips));
}

TEST_F(Analysis, ChipsRefuseWhatDoesNotGoWithThem) {
  const std::vector<std::vector<std::string>> wrong = {
      {"solve", file_, "1", "--chips", "3"},
      {"solve", file_, "1", "--chips", "1", "--turn", "2"},
      {"solve", file_, "--all", "--chips", "1"},
  };
  for (const auto& words : wrong) {
    SCOPED_TRACE(::testing::PrintToString(words));
    const Outcome run = RunTool(words);
    EXPECT_EQ(run.status, 2);
    // Only the option's name is required in the message, so its wording may change without
    // breaking this test.
    EXPECT_NE(run.err.find("--chips"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace tatayoko::cli::testing
