// tatayoko-cli: board checks, move scores, perfect play and computer-against-computer games
// from the command line.
#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/output.h"
#include "cli/progress.h"

namespace {

// The width of the terminal on standard error, or 0 when standard error is no terminal.
int ProgressColumns() {
  if (isatty(STDERR_FILENO) == 0)
    return 0;
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    return size.ws_col;
  return 80;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  tatayoko::cli::LineBuffer lines(STDOUT_FILENO);
  std::ostream out(&lines);
  const int columns = ProgressColumns();
  if (columns > 0)
    tatayoko::cli::ClearProgressOnSignals();
  return tatayoko::cli::RunCli(words, {out, std::cerr, columns});
}
