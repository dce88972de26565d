// The subcommands of tatayoko-cli. Each lives in a file of its own and is listed once in
// the table of commands.cpp; a new subcommand needs its file, a line in that table and its
// source in cli/CMakeLists.txt.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tatayoko::cli {

inline constexpr char kToolName[] = "tatayoko-cli";

// Where a command writes: its results to `out`, its messages to `err`. `progressColumns` is
// the width of the terminal that `err` writes to, where long work shows its progress, or 0
// when `err` is not a terminal: then nothing but messages goes there.
struct Streams {
  std::ostream& out;
  std::ostream& err;
  int progressColumns = 0;
};

// A subcommand gets the words after its name. It writes results to `out` and returns the
// exit status; it throws UsageError for a wrong command line and FileError for a board
// file that cannot be read, which RunCli reports.
using CommandFunction = int (*)(const std::vector<std::string>& words, const Streams& streams);

struct Command {
  std::string_view name;
  std::string_view summary;
  CommandFunction run;
};

int RunCheck(const std::vector<std::string>& words, const Streams& streams);
int RunMoves(const std::vector<std::string>& words, const Streams& streams);
int RunPlay(const std::vector<std::string>& words, const Streams& streams);
int RunReview(const std::vector<std::string>& words, const Streams& streams);
int RunSolve(const std::vector<std::string>& words, const Streams& streams);

std::span<const Command> Commands();

// The version of the game, which the tool shares: "1.5.0".
std::string_view Version();

// The whole tool: `words` are the arguments after the program's name. Returns the exit
// status: 0 done, 1 a board file that cannot be read or output that cannot be written, 2 a
// wrong command line. A write to `streams.out` that fails ends the command at once.
int RunCli(const std::vector<std::string>& words, const Streams& streams);
int RunCli(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace tatayoko::cli
