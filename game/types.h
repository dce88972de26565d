// Cell codes, the 11 by 11 board grid and the numbering of the places where a domino can lie.
#pragma once

#include <array>
#include <cassert>

namespace tatayoko {

// A cell code is also the 1-based number of the picture that shows the cell.
enum CellCode : int {
  kNoCell = 0,
  kEmpty = 1,
  kRedDomino = 2,
  kBlueDomino = 3,
  kBrownDomino = 4,
  kRedChip = 5,
  kBlueChip = 6,
  kBrownChip = 7,
  kBlockedCell = 8,
};
inline constexpr int kLargestCellCode = 8;

inline constexpr int kGridSize = 11;  // indices 0..10 in both directions
inline constexpr int kMaxSide = 9;    // the window shows at most 9 by 9 cells
inline constexpr int kCellPictureCount = kMaxSide * kMaxSide;
inline constexpr int kSlotCount = 144;
inline constexpr int kHorizontalSlotCount = 72;

enum Orientation : int { kHorizontal = 1, kVertical = 2 };

// A grid of cell codes indexed by column x and row y, 0..10 each. The board in play
// occupies columns and rows from 1; everything else holds kNoCell, so a look one step
// past any edge of a board of up to 9 by 9 reads "no cell".
class Grid {
 public:
  int& operator()(int x, int y) {
    assert(x >= 0 && x < kGridSize && y >= 0 && y < kGridSize);
    return cells_[static_cast<std::size_t>(x * kGridSize + y)];
  }
  int operator()(int x, int y) const {
    assert(x >= 0 && x < kGridSize && y >= 0 && y < kGridSize);
    return cells_[static_cast<std::size_t>(x * kGridSize + y)];
  }
  void Clear() { cells_.fill(kNoCell); }
  bool operator==(const Grid&) const = default;

 private:
  std::array<int, kGridSize * kGridSize> cells_{};
};

// The domino that a place stands for: its orientation and its first cell (left or upper).
struct Placement {
  int orientation = kHorizontal;
  int x = 1;
  int y = 1;
  bool operator==(const Placement&) const = default;
};

// Horizontal places 0..71 are numbered row by row, vertical places 72..143 column by column.
constexpr int HorizontalSlot(int x, int y) {
  return 8 * (y - 1) + (x - 1);
}
constexpr int VerticalSlot(int x, int y) {
  return kHorizontalSlotCount + 8 * (x - 1) + (y - 1);
}

constexpr Placement DecodeSlot(int slotIndex) {
  if (slotIndex < kHorizontalSlotCount) {
    return {kHorizontal, slotIndex % 8 + 1, slotIndex / 8 + 1};
  }
  const int v = slotIndex - kHorizontalSlotCount;
  return {kVertical, v / 8 + 1, v % 8 + 1};
}

constexpr int EncodeSlot(const Placement& p) {
  return p.orientation == kHorizontal ? HorizontalSlot(p.x, p.y) : VerticalSlot(p.x, p.y);
}

// The second cell that a domino covers, right of or below its first cell.
constexpr int SecondX(const Placement& p) {
  return p.orientation == kHorizontal ? p.x + 1 : p.x;
}
constexpr int SecondY(const Placement& p) {
  return p.orientation == kHorizontal ? p.y : p.y + 1;
}

// The index of the cell picture that shows cell (x, y): 0..80, row by row.
constexpr int CellPictureIndex(int x, int y) {
  return x + 9 * y - 10;
}

}  // namespace tatayoko
