// Help and usage errors: help on standard output with status 0; a wrong command line gives
// one line on standard error and status 2, before anything is read or played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli_support.h"

namespace tatayoko::cli::testing {
namespace {

TEST(Usage, HelpForTheToolAndEachCommand) {
  const Outcome tool = RunTool({"--help"});
  EXPECT_EQ(tool.status, 0);
  EXPECT_EQ(tool.err, "");
  EXPECT_EQ(tool.out.rfind("usage: tatayoko-cli ", 0), 0u);
  for (const Command& command : Commands()) {
    const std::string name(command.name);
    SCOPED_TRACE(name);
    EXPECT_NE(tool.out.find("  " + name + " "), std::string::npos) << tool.out;
    // Help wins over every other word, even faulty ones.
    const Outcome help = RunTool({name, "no-such-file", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("usage: tatayoko-cli " + name, 0), 0u) << help.out;
  }
}

TEST(Usage, WrongCommandLinesExitWithStatus2) {
  TempFolder folder;
  const std::string file = folder.Write("boards.txt", "2\n2 2\n1 1\n1 1\n3 1\n1 1 1\n");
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
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("tatayoko-cli", 0), 0u) << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  }
}

// The program itself hands the status and both streams through.
TEST(Usage, TheProgramKeepsStatusAndStreams) {
  TempFolder folder;
  const std::string file = folder.Write("boards.txt", "1\n2 2\n1 1\n1 1\n");
  const Outcome wrong =
      RunProgram(TATAYOKO_CLI_PROGRAM, {"play", file, "2", "--first", "1", "--second", "1"},
                 folder.path(), folder);
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.out, "");
  EXPECT_NE(wrong.err.find("BOARD takes a whole number from 1 to 1, not '2'"), std::string::npos)
      << wrong.err;

  const Outcome played = RunProgram(
      TATAYOKO_CLI_PROGRAM, {"play", file, "1", "--first", "1", "--second", "2", "--games", "5"},
      folder.path(), folder);
  EXPECT_EQ(played.status, 0);
  EXPECT_EQ(played.err, "");
  EXPECT_EQ(played.out,
            RunTool({"play", file, "1", "--first", "1", "--second", "2", "--games", "5"}).out);
}

}  // namespace
}  // namespace tatayoko::cli::testing
