// Small random boards for the checks against the plain search: holes and occupied cells of
// the kinds asked for, and few enough empty cells for the plain search to visit every position.
#pragma once

#include <array>
#include <random>

#include "game/types.h"

namespace tatayoko::testing {

struct SmallBoard {
  Grid cells;
  int width = 0;
  int height = 0;
};

// A board of 1 to `maxSide` cells each way with at most `maxEmpty` empty cells. Each board
// draws a share of occupied cells below `maxBlockedPercent`, and each occupied cell one of
// `occupied`.
inline SmallBoard RandomBoard(std::mt19937& rng, int maxSide, int maxEmpty, int maxBlockedPercent,
                              const std::array<int, 4>& occupied) {
  SmallBoard b;
  b.width = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxSide));
  b.height = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxSide));
  const int blockedPercent = static_cast<int>(rng() % static_cast<unsigned>(maxBlockedPercent));
  int empty = 0;
  b.cells.Clear();
  for (int y = 1; y <= b.height; ++y) {
    for (int x = 1; x <= b.width; ++x) {
      const bool blocked = static_cast<int>(rng() % 100) < blockedPercent || empty >= maxEmpty;
      b.cells(x, y) = blocked ? occupied[rng() % occupied.size()] : kEmpty;
      empty += blocked ? 0 : 1;
    }
  }
  return b;
}

}  // namespace tatayoko::testing
