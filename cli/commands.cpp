// The table of subcommands and the dispatch that reports their errors.
#include "cli/commands.h"

#include <array>
#include <exception>
#include <ostream>

#include "cli/args.h"
#include "cli/solve_command.h"

namespace tatayoko::cli {
namespace {

constexpr std::array kCommands{
    Command{"check", "show the boards of a board file and count their placements", RunCheck},
    Command{"moves", "list the computer's scores for the moves open on a board", RunMoves},
    Command{"play", "play games between two computer seats and count the wins", RunPlay},
    Command{"solve", "find who wins a board under perfect play", RunSolve},
};

void PrintHelp(std::ostream& out) {
  out << "usage: " << kToolName << " COMMAND [ARGUMENTS] [OPTIONS]\n"
      << "\n"
      << "A companion to タタヨコ for board makers and for checking the computer player.\n"
      << "\n"
      << "commands:\n";
  for (const Command& command : kCommands)
    out << "  " << command.name << std::string(8 - command.name.size(), ' ') << command.summary
        << "\n";
  out << "\n"
      << "Run '" << kToolName << " COMMAND --help' for the arguments of a command.\n"
      << "Exit status: 0 done, 1 a board file that cannot be read, 2 a wrong command line.\n";
}

}  // namespace

std::span<const Command> Commands() {
  return kCommands;
}

int RunCli(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  if (words.empty()) {
    err << kToolName << ": missing command (see " << kToolName << " --help)\n";
    return 2;
  }
  const std::string& name = words.front();
  if (name == "--help" || name == "-h" || name == "help") {
    PrintHelp(out);
    return 0;
  }
  for (const Command& command : kCommands) {
    if (command.name != name)
      continue;
    const std::vector<std::string> rest(words.begin() + 1, words.end());
    try {
      return command.run(rest, out, err);
    } catch (const UsageError& e) {
      err << kToolName << " " << name << ": " << e.what() << " (see " << kToolName << " " << name
          << " --help)\n";
      return 2;
    } catch (const FileError& e) {
      err << e.what() << "\n";
      return 1;
    } catch (const std::exception& e) {
      err << kToolName << " " << name << ": " << e.what() << "\n";
      return 1;
    }
  }
  err << kToolName << ": unknown command '" << name << "' (see " << kToolName << " --help)\n";
  return 2;
}

}  // namespace tatayoko::cli
