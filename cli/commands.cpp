// The table of subcommands and the dispatch that reports their errors.
#include "cli/commands.h"

#include <array>
#include <exception>
#include <ios>
#include <ostream>

#include "cli/args.h"
#include "cli/output.h"
#include "cli/version.h"

namespace tatayoko::cli {
namespace {

// Picks a command by the first word, runs it and turns its exceptions into messages and exit
// statuses. RunCli makes failed writes throw, calls Dispatch and flushes before returning its
// status. Dispatch reports usage and file errors itself but passes write failures up to RunCli,
// which words them with WriteFailure. The one table serves the lookup, the help text and
// Commands().
constexpr std::array kCommands{
    Command{"check", "show the boards of a board file and count their placements", RunCheck},
    Command{"moves", "list the computer's scores for the moves open on a board", RunMoves},
    Command{"play", "play games between two computer seats and count the wins", RunPlay},
    Command{"review", "find where a game was lost under perfect play, move by move", RunReview},
    Command{"solve", "find who wins a board under perfect play", RunSolve},
};

void PrintHelp(std::ostream& out) {
  out << "usage: " << kToolName << " COMMAND [ARGUMENTS] [OPTIONS]\n"
      << "       " << kToolName << " --help | --version\n"
      << "\n"
      << "A companion to タタヨコ for board makers and for checking the computer player.\n"
      << "\n"
      << "commands:\n";
  // Names are padded to eight columns: "check" gets three blanks, "review" two. A name longer than
  // eight characters would wrap the unsigned subtraction and make the std::string constructor
  // throw.
  for (const Command& command : kCommands)
    out << "  " << command.name << std::string(8 - command.name.size(), ' ') << command.summary
        << "\n";
  out << "\n"
      << "options:\n"
      << "  -h, --help      show this help; after a command, that command's help\n"
      << "  -V, --version   show the name and version of the program\n"
      << "\n"
      << "Run '" << kToolName << " COMMAND --help' for the arguments of a command. Options may\n"
      << "stand anywhere after the command; '--' ends them, so that every word after it is an\n"
      << "argument (a file named '-x', say). Results go to standard output, a line as soon as\n"
      << "it is known; messages, and on a terminal the progress of long work, to standard\n"
      << "error. With --json, every command prints JSON, one value a line.\n"
      << "\n"
      << "Exit status: 0 done, 1 a board file that cannot be read or output that cannot be\n"
      << "written, 2 a wrong command line.\n";
}

// Makes a failed write to `out` throw at once, for as long as it lives.
class ThrowOnFailedWrite {
 public:
  explicit ThrowOnFailedWrite(std::ostream& out) : out_(out), saved_(out.exceptions()) {
    out_.exceptions(std::ios::badbit);
  }
  // The state is cleared before the old mask returns, because setting a mask that covers an error
  // bit already set throws, and a throw from a destructor ends the program.
  ~ThrowOnFailedWrite() {
    out_.clear();
    out_.exceptions(saved_);
  }
  ThrowOnFailedWrite(const ThrowOnFailedWrite&) = delete;
  ThrowOnFailedWrite& operator=(const ThrowOnFailedWrite&) = delete;

 private:
  std::ostream& out_;
  std::ios::iostate saved_;
};

// Runs one command, or the tool's own help or version, and writes all of its output.
int Dispatch(const std::vector<std::string>& words, const Streams& streams) {
  std::ostream& out = streams.out;
  std::ostream& err = streams.err;
  if (words.empty()) {
    err << kToolName << ": missing command (see " << kToolName << " --help)\n";
    return 2;
  }
  const std::string& name = words.front();
  if (name == "--help" || name == "-h" || name == "help") {
    PrintHelp(out);
    return 0;
  }
  if (name == "--version" || name == "-V") {
    out << kToolName << " " << Version() << "\n";
    return 0;
  }
  for (const Command& command : kCommands) {
    if (command.name != name)
      continue;
    const std::vector<std::string> rest(words.begin() + 1, words.end());
    try {
      return command.run(rest, streams);
    } catch (const UsageError& e) {
      err << kToolName << " " << name << ": " << e.what() << " (see " << kToolName << " " << name
          << " --help)\n";
      return 2;
    } catch (const FileError& e) {
      err << e.what() << "\n";
      // A write failure is also a std::exception, so it has to be caught and passed on before the
      // general handler, which would report it as an error of the command, even for a closed pipe.
      return 1;
    } catch (const std::ios::failure&) {
      throw;
    } catch (const std::exception& e) {
      err << kToolName << " " << name << ": " << e.what() << "\n";
      return 1;
    }
  }
  err << kToolName << ": unknown command " << Quoted(name) << " (see " << kToolName << " --help)\n";
  return 2;
}

}  // namespace

std::span<const Command> Commands() {
  return kCommands;
}

std::string_view Version() {
  return kProjectVersion;
}

int RunCli(const std::vector<std::string>& words, const Streams& streams) {
  try {
    // The watch lives inside the try block, so it is destroyed, and the stream's mask restored,
    // before the handler below runs.
    const ThrowOnFailedWrite watch(streams.out);
    const int status = Dispatch(words, streams);
    // Text may still be buffered when the command returns. Flushing while the watch is alive lets
    // a failure of these last bytes throw, so that a status of 0 becomes 1.
    streams.out.flush();
    return status;
  } catch (const std::ios::failure&) {
    // The stream's error state is already cleared by now; the reason comes from the buffer, which
    // keeps its errno. An empty text prints nothing, but the status is still 1.
    const std::string failure = WriteFailure(streams.out);
    if (!failure.empty())
      streams.err << kToolName << ": " << failure << "\n";
    return 1;
  }
}

// Leaves progressColumns at 0, so no progress is drawn.
int RunCli(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  return RunCli(words, Streams{out, err});
}

}  // namespace tatayoko::cli
