// Computer-versus-computer games by the thousand, headless, on every shipped board with every
// rule, chip count, colour setting and pair of levels, each move checked as it lands.
//
//   soak_games --games N [--seed S]   N games with settings drawn at random
//   soak_games --full [--seed S]      every combination twice, with and without help windows
//                                     and restarts in the middle of a game
//   soak_games --seed S --only I      game I of a run alone, to replay a failure
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "game/board_file.h"
#include "tests/support/game_audit.h"

namespace {

using tatayoko::hardening::ComputerGame;
using tatayoko::hardening::GameOutcome;

constexpr std::uint64_t kDefaultSeed = 20240611;

// A game's own seed from the run's seed and its number, so any game replays alone.
std::uint64_t GameSeed(std::uint64_t runSeed, std::uint64_t index) {
  std::uint64_t z = runSeed + 0x9E3779B97F4A7C15ull * (index + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Combination `c` of boards, rules, chips, colours and level pairs.
ComputerGame Combination(int c, int boardCount) {
  ComputerGame game;
  game.levels = {0, 1 + c % 3, 1 + c / 3 % 3};
  c /= 9;
  game.brown = c % 2 == 1;
  c /= 2;
  game.chips = c % 3;
  c /= 3;
  game.rule = c % 2;
  c /= 2;
  game.board = 1 + c % boardCount;
  return game;
}

int Usage() {
  std::fprintf(stderr, "usage: soak_games BOARD_FILE (--games N | --full) [--seed S] [--only I]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2)
    return Usage();
  const std::string boardFile = argv[1];
  long games = 0;
  bool full = false;
  std::uint64_t runSeed = kDefaultSeed;
  long only = -1;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--full") {
      full = true;
    } else if (i + 1 < argc && arg == "--games") {
      games = std::strtol(argv[++i], nullptr, 10);
    } else if (i + 1 < argc && arg == "--seed") {
      runSeed = std::strtoull(argv[++i], nullptr, 10);
    } else if (i + 1 < argc && arg == "--only") {
      only = std::strtol(argv[++i], nullptr, 10);
    } else {
      return Usage();
    }
  }
  const tatayoko::BoardFileResult read = tatayoko::ReadBoardFile(boardFile);
  if (!read.ok()) {
    std::fprintf(stderr, "%s\n", read.error->Text().c_str());
    return 1;
  }
  const tatayoko::BoardLibrary& library = *read.library;
  const int combinations = library.BoardCount * 2 * 3 * 2 * 9;
  if (full)
    games = 2L * combinations;
  if (games <= 0 && only < 0)
    return Usage();

  std::mt19937_64 draw(runSeed);
  const auto started = std::chrono::steady_clock::now();
  long played = 0;
  long moves = 0;
  long restarts = 0;
  const long last = only >= 0 ? only + 1 : games;
  for (long i = 0; i < last; ++i) {
    // Every game draws its combination, so a game replays alone from the run's seed.
    const int drawn = static_cast<int>(draw() % static_cast<std::uint64_t>(combinations));
    if (i < only)
      continue;
    const int c = full ? static_cast<int>(i % combinations) : drawn;
    ComputerGame game = Combination(c, library.BoardCount);
    game.seed = GameSeed(runSeed, static_cast<std::uint64_t>(i));
    game.interruptions = full ? i >= combinations : i % 2 == 1;
    const GameOutcome outcome = tatayoko::hardening::PlayComputerGame(library, game);
    if (!outcome.fault.empty()) {
      std::fprintf(stderr, "FAILED game %ld of run seed %llu: %s\n", i,
                   static_cast<unsigned long long>(runSeed), outcome.fault.c_str());
      std::fprintf(stderr, "replay: soak_games %s%s --seed %llu --only %ld\n", boardFile.c_str(),
                   full ? " --full" : "", static_cast<unsigned long long>(runSeed), i);
      return 1;
    }
    ++played;
    moves += outcome.moves;
    restarts += outcome.restarts;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("soak: %ld games, %ld moves, %ld restarts on %d boards, run seed %llu, %.1f s\n",
              played, moves, restarts, library.BoardCount, static_cast<unsigned long long>(runSeed),
              seconds);
  return 0;
}
