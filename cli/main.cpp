// tatayoko-cli: board checks, move scores and computer-against-computer games from the
// command line.
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int status = tatayoko::cli::RunCli(words, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
