// The program as a user runs it: progress on a terminal only, lines that come as they are
// made and survive an interruption, write errors that end it with status 1, and the
// conventions of the command line (version, help after every command, "--").
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli_support.h"

namespace tatayoko::cli::testing {
namespace {

// Board 1: 2 by 2, decided at once. Board 2: 9 by 9 empty, which no search decides in a
// second under the free rule.
constexpr char kBoards[] =
    "2\n"
    "2 2\n1 1\n1 1\n"
    "9 9\n"
    "1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n"
    "1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n"
    "1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n";

constexpr char kClearLine[] = "\r\033[K";

std::vector<char*> Argv(const std::vector<std::string>& words, std::vector<std::string>& keep) {
  keep = words;
  keep.insert(keep.begin(), TATAYOKO_CLI_PROGRAM);
  std::vector<char*> argv;
  for (std::string& word : keep)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

// Starts the program with its standard output and error on the given descriptors.
pid_t Start(const std::vector<std::string>& words, int outFd, int errFd) {
  std::vector<std::string> keep;
  std::vector<char*> argv = Argv(words, keep);
  const pid_t pid = fork();
  if (pid == 0) {
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    dup2(outFd, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

int ExitStatus(pid_t pid) {
  int raw = 0;
  while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

struct TerminalRun {
  int status = -1;
  std::string terminal;  // what the program wrote to the terminal on its standard error
  std::string out;       // its standard output, into a file
};

// Runs the program with standard error on a pseudo-terminal of 80 columns; when
// `interruptAt` is given, sends SIGINT once the terminal has shown that text.
TerminalRun RunOnTerminal(const std::vector<std::string>& words, const TempFolder& folder,
                          const std::string& interruptAt = "") {
  TerminalRun run;
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return run;
  }
  const std::string outPath = folder.path() + "/terminal.out";
  const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t pid = Start(words, outFd, slave);
  close(outFd);
  close(slave);
  bool interrupted = false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      run.terminal.append(buffer, static_cast<std::size_t>(n));
      if (!interrupted && !interruptAt.empty() &&
          run.terminal.find(interruptAt) != std::string::npos) {
        kill(pid, SIGINT);
        interrupted = true;
      }
    } else if (n == 0 || errno != EINTR) {
      break;  // EIO once the program has closed its side
    }
  }
  close(master);
  run.status = ExitStatus(pid);
  run.out = ReadWhole(outPath);
  return run;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

TEST(Progress, DrawnOnATerminalAndClearedAtTheEnd) {
  TempFolder folder;
  const std::string file = folder.Write("boards.txt", kBoards);
  struct Case {
    std::vector<std::string> words;
    std::string shows;  // a part of every drawing
  };
  const Case cases[] = {
      {{"solve", file, "2", "--rule", "free", "--limit", "1"}, "board 2, free rule: "},
      {{"solve", file, "--all", "--limit", "0.7"}, "board 2 of 2, "},
      // A perfect seat that may think a tenth of a second a move: a second or so in all,
      // however fast the build.
      {{"play", TATAYOKO_SHIPPED_BOARDS, "40", "--first", "perfect", "--second", "3", "--limit",
        "0.1", "--games", "2"},
       " of 2, "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const TerminalRun run = RunOnTerminal(c.words, folder);
    EXPECT_EQ(run.status, 0) << run.terminal;
    // Each drawing starts by clearing the line, the last one clears it for good.
    ASSERT_GE(run.terminal.size(), sizeof kClearLine - 1);
    EXPECT_EQ(run.terminal.substr(run.terminal.size() - (sizeof kClearLine - 1)), kClearLine);
    EXPECT_GE(Count(run.terminal, c.shows), 1u) << run.terminal;
    EXPECT_EQ(Count(run.terminal, kClearLine), Count(run.terminal, c.shows) + 1) << run.terminal;
    EXPECT_EQ(run.terminal.find('\n'), std::string::npos) << run.terminal;
    EXPECT_FALSE(run.out.empty());
    EXPECT_EQ(run.out.find('\033'), std::string::npos) << run.out;

    std::vector<std::string> quiet = c.words;
    quiet.push_back("--quiet");
    const TerminalRun silent = RunOnTerminal(quiet, folder);
    EXPECT_EQ(silent.status, 0);
    EXPECT_EQ(silent.terminal, "");
    ASSERT_FALSE(silent.out.empty());
    EXPECT_EQ(Lines(silent.out)[0], Lines(run.out)[0]) << "the results do not depend on it";

    // Into a file, standard error gets nothing: the progress is for people only.
    const Outcome file = RunProgram(TATAYOKO_CLI_PROGRAM, c.words, folder.path(), folder);
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(file.err, "");
  }
}

// Ctrl-C leaves no progress behind: the line is cleared, and the program ends as SIGINT
// ends it.
TEST(Progress, ClearedWhenInterrupted) {
  TempFolder folder;
  const std::string file = folder.Write("boards.txt", kBoards);
  const TerminalRun run =
      RunOnTerminal({"solve", file, "2", "--rule", "free"}, folder, "board 2, free rule: ");
  EXPECT_EQ(run.status, 128 + SIGINT);
  ASSERT_GE(run.terminal.size(), sizeof kClearLine - 1);
  EXPECT_EQ(run.terminal.substr(run.terminal.size() - (sizeof kClearLine - 1)), kClearLine)
      << run.terminal;
  EXPECT_EQ(run.out, "");
}

// Lines of a table arrive through a pipe as each is decided, and an interrupted run keeps
// every line that was written.
TEST(Output, LinesComeAsTheyAreMadeAndSurviveAnInterruption) {
  TempFolder folder;
  const std::string file = folder.Write("boards.txt", kBoards);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const int nothing = open("/dev/null", O_WRONLY);
  // No limit: board 2 under the free rule keeps the search busy until it is interrupted.
  const pid_t pid = Start({"solve", file, "--all", "--limit", "0"}, pipeFds[1], nothing);
  close(pipeFds[1]);
  close(nothing);
  std::string received;
  char buffer[256];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::count(received.begin(), received.end(), '\n') < 2 &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd wait{pipeFds[0], POLLIN, 0};
    if (poll(&wait, 1, 1000) <= 0)
      continue;
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0)
      break;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(received, "board\twidth\theight\tfixed\tfree\n1\t2\t2\t1\t2\n");
  int raw = 0;
  EXPECT_EQ(waitpid(pid, &raw, WNOHANG), 0) << "the program ended before board 2 was decided";
  kill(pid, SIGINT);
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    received.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  EXPECT_EQ(ExitStatus(pid), 128 + SIGINT);
  EXPECT_EQ(received, "board\twidth\theight\tfixed\tfree\n1\t2\t2\t1\t2\n");
}

TEST(Output, AFailedWriteEndsWithStatus1AndOneLine) {
  TempFolder folder;
  const std::string file = folder.Write("boards.txt", kBoards);
  const std::vector<std::vector<std::string>> cases = {
      {"--help"},
      {"--version"},
      {"check", file},
      {"check", file, "--json"},
      {"moves", file, "1", "--turn", "1", "--rule", "fixed"},
      {"solve", file, "1"},
      {"solve", file, "--all", "--limit", "0.1", "--json"},
      {"play", file, "1", "--first", "1", "--second", "2", "--games", "3", "--moves"},
      {"play", file, "1", "--first", "1", "--second", "2", "--help"},
  };
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  for (const auto& words : cases) {
    SCOPED_TRACE(::testing::PrintToString(words));
    int errPipe[2];
    ASSERT_EQ(pipe(errPipe), 0);
    const pid_t pid = Start(words, full, errPipe[1]);
    close(errPipe[1]);
    std::string err;
    char buffer[256];
    for (ssize_t n; (n = read(errPipe[0], buffer, sizeof buffer)) > 0;)
      err.append(buffer, static_cast<std::size_t>(n));
    close(errPipe[0]);
    EXPECT_EQ(ExitStatus(pid), 1);
    EXPECT_EQ(err, "tatayoko-cli: cannot write the output: No space left on device\n");
  }
  close(full);
}

// A reader that stops early ends the program quietly, by SIGPIPE as for other tools, or,
// where SIGPIPE is ignored, with status 1 and no message.
TEST(Output, AClosedPipeEndsQuietly) {
  TempFolder folder;
  const std::string file = folder.Write("boards.txt", kBoards);
  for (const bool ignorePipe : {false, true}) {
    SCOPED_TRACE(ignorePipe ? "SIGPIPE ignored" : "SIGPIPE as it comes");
    const std::string command = std::string(ignorePipe ? "trap '' PIPE; " : "") +
                                ShellQuoted(TATAYOKO_CLI_PROGRAM) + " play " + ShellQuoted(file) +
                                " 1 --first 1 --second 2 --games 200000 --moves 2>" +
                                ShellQuoted(folder.path() + "/err") + "; echo $? >" +
                                ShellQuoted(folder.path() + "/status");
    const std::string pipeline = "(" + command + ") | head -n 1 >/dev/null";
    ASSERT_EQ(std::system(("bash -c " + ShellQuoted(pipeline)).c_str()), 0);
    EXPECT_EQ(ReadWhole(folder.path() + "/err"), "");
    EXPECT_EQ(ReadWhole(folder.path() + "/status"),
              ignorePipe ? "1\n" : std::to_string(128 + SIGPIPE) + "\n");
  }
}

TEST(Conventions, VersionHelpAndTheEndOfOptions) {
  TempFolder folder;
  for (const char* flag : {"--version", "-V"}) {
    const Outcome version = RunProgram(TATAYOKO_CLI_PROGRAM, {flag}, folder.path(), folder);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tatayoko-cli " TATAYOKO_VERSION "\n");
    EXPECT_EQ(version.err, "");
  }
  for (const Command& command : Commands()) {
    const std::string name(command.name);
    for (const char* help : {"-h", "--help"}) {
      const Outcome run = RunProgram(TATAYOKO_CLI_PROGRAM, {name, help}, folder.path(), folder);
      EXPECT_EQ(run.status, 0) << name << " " << help;
      EXPECT_EQ(run.out.rfind("usage: tatayoko-cli " + name, 0), 0u) << run.out;
    }
  }

  // A file named like an option, given after "--"; before it, the name is an option.
  folder.Write("-x", "1\n2 2\n1 1\n1 1\n");
  const Outcome named =
      RunProgram(TATAYOKO_CLI_PROGRAM, {"check", "--", "-x"}, folder.path(), folder);
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.out.rfind("-x: 1 board\n", 0), 0u) << named.out;
  const Outcome option = RunProgram(TATAYOKO_CLI_PROGRAM, {"check", "-x"}, folder.path(), folder);
  EXPECT_EQ(option.status, 2);
  EXPECT_EQ(option.err,
            "tatayoko-cli check: unknown option '-x' (see tatayoko-cli check --help)\n");
  // After "--", even "--help" is a file name.
  const Outcome noHelp =
      RunProgram(TATAYOKO_CLI_PROGRAM, {"check", "--", "--help"}, folder.path(), folder);
  EXPECT_EQ(noHelp.status, 1);
  EXPECT_NE(noHelp.err.find("--help"), std::string::npos) << noHelp.err;
}

}  // namespace
}  // namespace tatayoko::cli::testing
