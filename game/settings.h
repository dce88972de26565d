// The game settings that the settings dialog edits; every run starts from the defaults.
#pragma once

#include <array>

namespace tatayoko {

inline constexpr int kPerson = 0;
inline constexpr int kComputer = 1;
inline constexpr int kFixedRule = 0;  // first player vertical only, second player horizontal only
inline constexpr int kFreeRule = 1;   // both players place either way

// Arrays indexed by seat keep a spare entry 0 so that seat numbers 1 and 2 index directly.
struct Settings {
  std::array<int, 3> PlayerKind{0, kPerson, kComputer};
  int CompLevel = 2;
  int ShowOrder = 0;
  int ChipCount = 0;
  int PlaceRule = kFixedRule;
  std::array<int, 3> DominoColor{0, 2, 3};

  bool operator==(const Settings&) const = default;
};

}  // namespace tatayoko
