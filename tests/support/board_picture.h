// Builds boards from small text pictures, one character per cell, rows from the top:
// 'o' empty, '.' no cell, '#' blocked, 'R' 'B' 'W' dominoes, 'r' 'b' 'w' chips.
#pragma once

#include <string>
#include <vector>

#include "game/board_file.h"
#include "game/types.h"

namespace tatayoko::testing {

inline int CodeOf(char c) {
  switch (c) {
    case 'o':
      return kEmpty;
    case 'R':
      return kRedDomino;
    case 'B':
      return kBlueDomino;
    case 'W':
      return kBrownDomino;
    case 'r':
      return kRedChip;
    case 'b':
      return kBlueChip;
    case 'w':
      return kBrownChip;
    case '#':
      return kBlockedCell;
    default:
      return kNoCell;
  }
}

// A library holding the given boards as boards 1, 2, ...
inline BoardLibrary LibraryOf(const std::vector<std::vector<std::string>>& boards) {
  BoardLibrary library;
  library.BoardCount = static_cast<int>(boards.size());
  for (int b = 1; b <= library.BoardCount; ++b) {
    const auto& rows = boards[static_cast<std::size_t>(b - 1)];
    library.BoardHeights[b] = static_cast<int>(rows.size());
    library.BoardWidths[b] = static_cast<int>(rows.front().size());
    for (int y = 1; y <= library.BoardHeights[b]; ++y) {
      for (int x = 1; x <= library.BoardWidths[b]; ++x) {
        library.BoardCells[b](x, y) = CodeOf(rows[static_cast<std::size_t>(y - 1)][x - 1]);
      }
    }
  }
  return library;
}

inline Grid GridOf(const std::vector<std::string>& rows) {
  return LibraryOf({rows}).BoardCells[1];
}

}  // namespace tatayoko::testing
