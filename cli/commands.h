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

// A subcommand gets the words after its name. It writes results to `out` and returns the
// exit status; it throws UsageError for a wrong command line and FileError for a board
// file that cannot be read, which RunCli reports.
using CommandFunction = int (*)(const std::vector<std::string>& words, std::ostream& out,
                                std::ostream& err);

struct Command {
  std::string_view name;
  std::string_view summary;
  CommandFunction run;
};

int RunCheck(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int RunMoves(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int RunPlay(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

std::span<const Command> Commands();

// The whole tool: `words` are the arguments after the program's name. Returns the exit
// status: 0 done, 1 a board file that cannot be read, 2 a wrong command line.
int RunCli(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace tatayoko::cli
