// Boards drawn as small pictures for tests: one string per row from the top, one character
// per cell. 'o' empty, '.' no cell, '#' blocked, 'R' 'B' 'W' red, blue and brown dominoes,
// 'r' 'b' 'w' chips.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "game/board_file.h"
#include "game/game_state.h"
#include "game/types.h"

namespace tatayoko::testing {

using Picture = std::vector<std::string>;

inline int PictureCode(char c) {
  switch (c) {
    case 'o':
      return kEmpty;
    case '.':
      return kNoCell;
    case '#':
      return kBlockedCell;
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
  }
  throw std::invalid_argument(std::string("unknown cell character '") + c + "'");
}

// Writes the picture onto `grid` from (1, 1) and returns its width and height through the
// arguments. Every row must be as long as the first.
inline void DrawPicture(const Picture& rows, Grid& grid, int& width, int& height) {
  if (rows.empty() || rows.size() > kMaxSide || rows[0].empty() || rows[0].size() > kMaxSide)
    throw std::invalid_argument("a picture has 1 to 9 rows of 1 to 9 cells");
  grid.Clear();
  height = static_cast<int>(rows.size());
  width = static_cast<int>(rows[0].size());
  for (int y = 1; y <= height; ++y) {
    const std::string& row = rows[static_cast<std::size_t>(y - 1)];
    if (static_cast<int>(row.size()) != width)
      throw std::invalid_argument("row " + std::to_string(y) + " has a different width");
    for (int x = 1; x <= width; ++x)
      grid(x, y) = PictureCode(row[static_cast<std::size_t>(x - 1)]);
  }
}

// A game state with the picture as Board and `turn` to move.
inline GameState StateOf(const Picture& rows, int turn = 1) {
  GameState state;
  DrawPicture(rows, state.Board, state.BoardWidth, state.BoardHeight);
  state.Turn = turn;
  return state;
}

// A library holding the pictures as boards 1, 2, ...
inline BoardLibrary LibraryOf(const std::vector<Picture>& boards) {
  BoardLibrary library;
  library.BoardCount = static_cast<int>(boards.size());
  for (int b = 1; b <= library.BoardCount; ++b) {
    DrawPicture(boards[static_cast<std::size_t>(b - 1)], library.BoardCells[b],
                library.BoardWidths[b], library.BoardHeights[b]);
  }
  return library;
}

inline Picture EmptyPicture(int width, int height) {
  return Picture(static_cast<std::size_t>(height),
                 std::string(static_cast<std::size_t>(width), 'o'));
}

inline Grid GridOf(const Picture& rows) {
  Grid grid;
  int width = 0;
  int height = 0;
  DrawPicture(rows, grid, width, height);
  return grid;
}

}  // namespace tatayoko::testing
