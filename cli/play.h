// Games between two computer seats, played by the game's own flow.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/board_file.h"

namespace tatayoko::cli {

struct MatchSettings {
  int boardNo = 1;
  std::array<int, 3> levels{0, 1, 1};  // computer level of each seat, entry 0 unused
  // Seats that play perfectly: they place the solver's winning domino, and take the level-3
  // choice in a lost position or one the solver cannot decide within `perfectLimit` seconds.
  std::array<bool, 3> perfect{};
  double perfectLimit = 2;
  int perfectThreads = 0;  // the perfect seat's search threads, 0: one on each core
  int placeRule = 0;
  int chipCount = 0;
  std::array<int, 3> dominoColor{0, 2, 3};
  int games = 1;
  std::uint64_t seed = 1;
};

struct MatchResult {
  int games = 0;
  std::array<int, 3> wins{};  // games won by each seat, entry 0 unused
};

// Plays the games one after the other on one game object and one seeded random source, so
// that the same settings give the same games. `onGame` gets each game's moves as slot
// numbers and its winner.
MatchResult PlayMatch(const BoardLibrary& library, const MatchSettings& match,
                      const std::function<void(const std::vector<int>& slots, int winner)>& onGame);

}  // namespace tatayoko::cli
