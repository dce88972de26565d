// Sets of cells of a board of up to 9 by 9 as one 128-bit word: cell (x, y), counted from 0,
// is bit 10·y + x. Bit 9 of every row stays clear, so a shift by one never carries a cell
// from one row into the next and a shift by ten steps one row.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "game/types.h"

namespace tatayoko::solver {

using Bits = unsigned __int128;

inline constexpr int kStride = 10;
inline constexpr int kCellBits = kStride * kMaxSide;  // 90

constexpr int BitIndex(int x, int y) {
  return kStride * y + x;
}
constexpr Bits OneBit(int index) {
  return Bits{1} << index;
}
// The column and row of every bit index, looked up: the searches ask for them in their
// innermost loops, where a division by ten costs several instructions more.
struct CellPlaces {
  std::array<std::uint8_t, 128> x{};
  std::array<std::uint8_t, 128> y{};

  constexpr CellPlaces() {
    for (std::size_t i = 0; i < x.size(); ++i) {
      x[i] = static_cast<std::uint8_t>(i % kStride);
      y[i] = static_cast<std::uint8_t>(i / kStride);
    }
  }
};
inline constexpr CellPlaces kCellPlaces;

constexpr int CellX(int index) {
  return kCellPlaces.x[static_cast<std::size_t>(index)];
}
constexpr int CellY(int index) {
  return kCellPlaces.y[static_cast<std::size_t>(index)];
}

// Whether bit i of `b` is set. Shifting one half of the word is cheaper than shifting the
// whole word by a number not known in advance.
inline bool HasBit(Bits b, int i) {
  const auto low = static_cast<std::uint64_t>(b);
  const auto high = static_cast<std::uint64_t>(b >> 64);
  return (((i < 64 ? low : high) >> (i & 63)) & 1) != 0;
}

inline int PopCount(Bits b) {
  return std::popcount(static_cast<std::uint64_t>(b)) +
         std::popcount(static_cast<std::uint64_t>(b >> 64));
}

inline int LowestBit(Bits b) {
  const auto low = static_cast<std::uint64_t>(b);
  return low != 0 ? std::countr_zero(low)
                  : 64 + std::countr_zero(static_cast<std::uint64_t>(b >> 64));
}

// Pairs (i, i + 10): bit i is set when both cells are in the set.
inline Bits VerticalPairs(Bits cells) {
  return cells & (cells >> kStride);
}
// Pairs (i, i + 1).
inline Bits HorizontalPairs(Bits cells) {
  return cells & (cells >> 1);
}

// Bit y set for each row y with a cell of the set in it. Adding 0x1FF to a row of ten bits sets
// its tenth bit exactly when the row has a cell, and never carries into the next row; one
// multiplication then gathers the tenth bits side by side, each product landing on a bit of
// its own.
inline unsigned OccupiedRows(Bits cells) {
  constexpr std::uint64_t kRowOnes = 0x0004010040100401ull;  // bit 0 of six rows
  constexpr std::uint64_t kGather =
      (1ull << 50) | (1ull << 41) | (1ull << 32) | (1ull << 23) | (1ull << 14) | (1ull << 5);
  auto gather = [](std::uint64_t rows) {
    const std::uint64_t tenth = (rows + 0x1FF * kRowOnes) & (0x200 * kRowOnes);
    return static_cast<unsigned>(((tenth >> 9) * kGather) >> 50) & 0x3F;
  };
  const auto low = static_cast<std::uint64_t>(cells) & ((std::uint64_t{1} << 60) - 1);
  const auto high = static_cast<std::uint64_t>(cells >> 60);
  return gather(low) | gather(high) << 6;
}

// The cells of the set that have no horizontal neighbour in the set.
inline Bits WithoutHorizontalNeighbour(Bits cells) {
  return cells & ~(cells << 1) & ~(cells >> 1);
}

inline Bits Neighbours(Bits cells) {
  return (cells << 1) | (cells >> 1) | (cells << kStride) | (cells >> kStride);
}

// The smallest rectangle around a set of cells; for no cells, left > right and top > bottom.
struct Bounds {
  int left = kMaxSide;
  int right = -1;
  int top = kMaxSide;
  int bottom = -1;
};

inline Bounds BoundsOf(Bits cells) {
  Bounds b;
  for (; cells != 0; cells &= cells - 1) {
    const int i = LowestBit(cells);
    b.left = std::min(b.left, CellX(i));
    b.right = std::max(b.right, CellX(i));
    b.top = std::min(b.top, CellY(i));
    b.bottom = std::max(b.bottom, CellY(i));
  }
  return b;
}

inline Bits Transpose(Bits cells) {
  Bits result = 0;
  while (cells != 0) {
    const int i = LowestBit(cells);
    cells &= cells - 1;
    result |= OneBit(BitIndex(CellY(i), CellX(i)));
  }
  return result;
}

// The empty cells (code 1) of a board in the 1-based grid coding.
inline Bits EmptyCells(const Grid& board, int width, int height) {
  Bits cells = 0;
  for (int y = 1; y <= height; ++y) {
    for (int x = 1; x <= width; ++x) {
      if (board(x, y) == kEmpty)
        cells |= OneBit(BitIndex(x - 1, y - 1));
    }
  }
  return cells;
}

}  // namespace tatayoko::solver
