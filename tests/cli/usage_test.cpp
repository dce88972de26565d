// Help and usage errors: help on standard output with status 0; a wrong command line gives
// one line on standard error and status 2, before anything is read or played.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli_support.h"

namespace tatayoko::cli::testing {
namespace {

// The tests hand word lists to RunTool, or to the built program through RunProgram, and compare
// the status, out and err of the Outcome that comes back. Faulty command lines sit in tables,
// where a new case is a new row and SCOPED_TRACE names the row that failed. Tests that need boards
// write a small sound file into a TempFolder, and its number of boards fixes the BOARD range that
// the messages quote. The help test walks Commands(), so a command added there is tested without a
// change here.
TEST(Usage, HelpForTheToolAndEachCommand) {
  const Outcome tool = RunTool({"--help"});
  EXPECT_EQ(tool.status, 0);
  EXPECT_EQ(tool.err, "");
  // rfind with position 0 can match only at the very start, so a result of 0 means that the text
  // begins with these words.
  EXPECT_EQ(tool.out.rfind("usage: tatayoko-cli ", 0), 0u);
  for (const Command& command : Commands()) {
    const std::string name(command.name);
    SCOPED_TRACE(name);
    // The two spaces before the name and the one after it pin a whole entry of the command list,
    // so a longer name that merely contains this one does not count.
    EXPECT_NE(tool.out.find("  " + name + " "), std::string::npos) << tool.out;
    // Help wins over every other word, even faulty ones.
    for (const char* flag : {"--help", "-h"}) {
      // The flag stands last on purpose: the tool meets a file name and an unknown option first
      // and must act on neither.
      const Outcome help = RunTool({name, "no-such-file", "--no-such-option", flag});
      EXPECT_EQ(help.status, 0);
      EXPECT_EQ(help.err, "");
      EXPECT_EQ(help.out.rfind("usage: tatayoko-cli " + name, 0), 0u) << help.out;
      EXPECT_NE(help.out.find("-h, --help"), std::string::npos) << help.out;
    }
  }
}

TEST(Usage, WrongCommandLinesExitWithStatus2) {
  TempFolder folder;
  // Holds two boards, 2 by 2 and 3 by 1, with every cell coded 1. The file is sound, so a refusal
  // comes from the words; the count of 2 is what puts BOARD 3 out of range below.
  const std::string file = folder.Write("boards.txt", "2\n2 2\n1 1\n1 1\n3 1\n1 1 1\n");
  // The first row is an empty command line, which must be refused like the others and not answered
  // with help. The rest cover an unknown command, unknown, missing, repeated or valueless options,
  // surplus or missing words and bad values.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"shuffle"},
      {"check", "--verbose"},
      {"check", file, file},
      {"check", "-x"},
      {"moves", file, "1", "--rule", "fixed"},
      {"moves", file, "1", "--turn", "3", "--rule", "fixed"},
      {"moves", file, "1", "--turn", "1", "--rule", "sideways"},
      {"moves", file, "1", "--turn", "1", "--rule", "fixed", "--colors", "green"},
      {"moves", file, "0", "--turn", "1", "--rule", "fixed"},
      {"moves", file, "3", "--turn", "1", "--rule", "fixed"},
      {"moves", file, "one", "--turn", "1", "--rule", "fixed"},
      {"moves", file, "--turn", "1", "--rule", "fixed"},
      {"moves", file, "1", "--turn", "1", "--turn", "2", "--rule", "fixed"},
      {"play", file, "1", "--first", "3"},
      {"play", file, "1", "--first", "4", "--second", "1"},
      {"play", file, "1", "--first", "1", "--second", "1", "--games", "0"},
      {"play", file, "1", "--first", "1", "--second", "1", "--games", "ten"},
      {"play", file, "1", "--first", "1", "--second", "1", "--chips", "3"},
      {"play", file, "1", "--first", "1", "--second", "1", "--seed", "-1"},
      {"play", file, "1", "--first", "1", "--second", "1", "--moves=yes"},
      {"play", file, "1", "--first", "1", "--second", "1", "--games"},
      {"play", file, "1", "2", "--first", "1", "--second", "1"},
  };
  for (const auto& words : cases) {
    SCOPED_TRACE(::testing::PrintToString(words));
    const Outcome run = RunTool(words);
    EXPECT_EQ(run.status, 2);
    // Standard output must stay empty even where the fault is the last word, as in the row that
    // ends in --games: no part of a game may be printed before the whole line has been checked.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("tatayoko-cli", 0), 0u) << run.err;
    // Only the prefix and the single line are checked here; the exact wording is the matter of the
    // next test.
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  }
}

// Each kind of value has one wording, whichever command and option reads it: the option,
// what it takes, and what it was given.
TEST(Usage, OneWordingForEachKindOfValue) {
  TempFolder folder;
  const std::string file = folder.Write("boards.txt", "2\n2 2\n1 1\n1 1\n3 1\n1 1 1\n");
  // The first seat is perfect because --limit and --threads belong to a perfect seat. With two
  // ordinary seats those options are refused for another reason, which rows near the end of the
  // table check.
  const std::vector<std::string> play{"play", file, "1", "--first", "perfect", "--second", "1"};
  // Takes the words by value, so each row extends a fresh copy and `play` stays as it is. For
  // example, with(play, {"--games", "+5"}) is the whole play command followed by --games +5.
  auto with = [](std::vector<std::string> words, std::initializer_list<std::string> more) {
    words.insert(words.end(), more);
    return words;
  };
  // Ends in "not " so that each row adds just the quoted value. The values ' 5', '0x10' and
  // '1e300' are ones that the C library's strtod would accept, so a reader that leans on it alone
  // fails these rows.
  const std::string seconds = "takes a number of seconds from 0 to 86400 (0: no limit), not ";
  // The upper end is the number of boards in the file above; the last test, with a single board,
  // expects "from 1 to 1".
  const std::string board = "BOARD takes a whole number from 1 to 2, not ";
  // Each pair holds the words and the part of the message between the tool's name and the closing
  // hint. Number rows sit just past a limit: 10000001 for --games, 257 for --threads, and for
  // --seed 18446744073709551616, which is 2 to the 64th and would wrap to 0 in unsigned 64-bit
  // arithmetic. The '-1' given as BOARD must be reported as a bad board number, not as an unknown
  // option.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"solve", file, "1", "--limit", " 5"}, "solve: --limit " + seconds + "' 5'"},
      {{"solve", file, "1", "--limit", "0x10"}, "solve: --limit " + seconds + "'0x10'"},
      {{"solve", file, "--all", "--limit", "1e300"}, "solve: --limit " + seconds + "'1e300'"},
      {{"solve", file, "1", "--limit=-1"}, "solve: --limit " + seconds + "'-1'"},
      {with(play, {"--limit", "1e9"}), "play: --limit " + seconds + "'1e9'"},
      {with(play, {"--limit", "86400.5"}), "play: --limit " + seconds + "'86400.5'"},
      {with(play, {"--games", "+5"}),
       "play: --games takes a whole number from 1 to 10000000, not '+5'"},
      {with(play, {"--games", "10000001"}),
       "play: --games takes a whole number from 1 to 10000000, not '10000001'"},
      {with(play, {"--seed", "-1"}),
       "play: --seed takes a whole number from 0 to 18446744073709551615, not '-1'"},
      {with(play, {"--seed", "18446744073709551616"}),
       "play: --seed takes a whole number from 0 to 18446744073709551615, not "
       "'18446744073709551616'"},
      {with(play, {"--chips", "3"}), "play: --chips takes a whole number from 0 to 2, not '3'"},
      {{"play", file, "1", "--first", "4", "--second", "1"},
       "play: --first takes 1, 2, 3 or perfect, not '4'"},
      {{"play", file, "-1", "--first", "1", "--second", "1"}, "play: " + board + "'-1'"},
      {{"moves", file, "0", "--turn", "1", "--rule", "fixed"}, "moves: " + board + "'0'"},
      {{"solve", file, "one"}, "solve: " + board + "'one'"},
      {{"solve", file, "3"}, "solve: " + board + "'3'"},
      {{"moves", file, "1", "--turn", "3", "--rule", "fixed"},
       "moves: --turn takes 1 or 2, not '3'"},
      {{"solve", file, "1", "--turn", "0"}, "solve: --turn takes 1 or 2, not '0'"},
      {{"solve", file, "1", "--rule", "diagonal"},
       "solve: --rule takes fixed or free, not 'diagonal'"},
      {{"moves", file, "1", "--turn", "1", "--rule", "fixed", "--colors", "green"},
       "moves: --colors takes red-blue or brown, not 'green'"},
      {with(play, {"--games"}), "play: --games needs a value: a whole number from 1 to 10000000"},
      {{"moves", file, "1", "--rule", "fixed"}, "moves: missing --turn, which takes 1 or 2"},
      {with(play, {"--moves", "--moves"}), "play: --moves is given twice"},
      {with(play, {"--seed", "1", "--seed=2"}), "play: --seed is given twice"},
      {with(play, {"--quiet=yes"}), "play: --quiet takes no value"},
      {{"check", "--verbose"}, "check: unknown option '--verbose'"},
      {{"play", file, "1", "--first", "1", "--second", "1", "--limit", "5"},
       "play: --limit is the thinking time of a perfect seat, and neither --first nor --second "
       "is perfect"},
      {{"solve", file, "1", "--threads", "0"},
       "solve: --threads takes a whole number from 1 to 256, not '0'"},
      {{"solve", file, "--all", "--threads", "257"},
       "solve: --threads takes a whole number from 1 to 256, not '257'"},
      {{"review", file, "1", "72", "--threads", "two"},
       "review: --threads takes a whole number from 1 to 256, not 'two'"},
      {with(play, {"--threads", "-2"}),
       "play: --threads takes a whole number from 1 to 256, not '-2'"},
      {{"play", file, "1", "--first", "1", "--second", "1", "--threads", "2"},
       "play: --threads are the search threads of a perfect seat, and neither --first nor "
       "--second is perfect"},
      {{"solve", file, "--all", "--turn", "2"},
       "solve: --turn cannot go with --all, which solves both rules with the first player to "
       "move"},
  };
  for (const auto& [words, message] : cases) {
    SCOPED_TRACE(::testing::PrintToString(words));
    const Outcome run = RunTool(words);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Compares the whole of standard error, line end included. The hint repeats words[0], so each
    // row of this table must begin with a command name; an empty row would read past the vector.
    EXPECT_EQ(run.err, "tatayoko-cli " + message + " (see tatayoko-cli " + words[0] + " --help)\n");
  }
}

// The program itself hands the status and both streams through.
TEST(Usage, TheProgramKeepsStatusAndStreams) {
  TempFolder folder;
  // A single board, so that BOARD 2 in the first run is out of range.
  const std::string file = folder.Write("boards.txt", "1\n2 2\n1 1\n1 1\n");
  const Outcome wrong =
      RunProgram(TATAYOKO_CLI_PROGRAM, {"play", file, "2", "--first", "1", "--second", "1"},
                 folder.path(), folder);
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.out, "");
  // Looks for the core of the message only, since the previous test already pins the text around
  // it.
  EXPECT_NE(wrong.err.find("BOARD takes a whole number from 1 to 1, not '2'"), std::string::npos)
      << wrong.err;

  const Outcome played = RunProgram(
      TATAYOKO_CLI_PROGRAM, {"play", file, "1", "--first", "1", "--second", "2", "--games", "5"},
      folder.path(), folder);
  EXPECT_EQ(played.status, 0);
  EXPECT_EQ(played.err, "");
  // The program and the in-process call must print the same text. No --seed is given, so this also
  // relies on two runs of the same words playing the same five games.
  EXPECT_EQ(played.out,
            RunTool({"play", file, "1", "--first", "1", "--second", "2", "--games", "5"}).out);
}

}  // namespace
}  // namespace tatayoko::cli::testing
