// Fixed rule: the keys of positions, shared by the four images of a position that keep both
// sides' way of placing, and the table of solved positions that the search threads share.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "solver/bitboard.h"
#include "solver/search_core.h"

namespace tatayoko::solver::fixed_rule {

using Hashes = std::array<std::uint64_t, 4>;

// The random numbers that keys are made of: one for each cell, and what a position's key
// adds for the moves its mover is ahead by in the parts left out of it (see
// FixedSearch::Wins), from kCellBits behind to kCellBits ahead; nothing for none.
struct KeyBase {
  std::array<std::uint64_t, kCellBits> cell{};
  std::array<int, kCellBits> transposed{};
  std::array<std::uint64_t, 2 * kCellBits + 1> ahead{};

  constexpr KeyBase() {
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&seed] {
      std::uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      return z ^ (z >> 31);
    };
    for (auto& k : cell)
      k = next();
    for (int y = 0; y < kMaxSide; ++y) {
      for (int x = 0; x < kMaxSide; ++x)
        transposed[static_cast<std::size_t>(BitIndex(x, y))] = BitIndex(y, x);
    }
    for (std::size_t n = 0; n < ahead.size(); ++n)
      ahead[n] = n == kCellBits ? 0 : next();
  }
};

constexpr KeyBase kKeys;

// Keys of the cells of one frame under the four symmetries that keep both sides'
// orientation: as is, mirrored left-right, mirrored up-down, and turned half round, each
// about the middle of the smallest rectangle around the frame's empty cells at the start.
// (Mirrored about the middle of the largest board instead, the images of a position on a
// smaller board lie elsewhere and never share its key: the search of the empty 8 by 8 board
// then visits a sixth more positions.) A cell leaves the frame but never joins it, so every
// position of the search lies in that rectangle; cells outside it keep their own key only.
class FrameKeys {
 public:
  explicit FrameKeys(Bits cells) {
    const Bounds box = BoundsOf(cells);
    for (int y = 0; y < kMaxSide; ++y) {
      for (int x = 0; x < kMaxSide; ++x) {
        const auto i = static_cast<std::size_t>(BitIndex(x, y));
        const int mx = box.left + box.right - x;
        const int my = box.top + box.bottom - y;
        const bool inside = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
        auto at = [&](int cx, int cy) {
          return inside ? kKeys.cell[static_cast<std::size_t>(BitIndex(cx, cy))] : kKeys.cell[i];
        };
        cell_[i] = {at(x, y), at(mx, y), at(x, my), at(mx, my)};
      }
    }
  }

  const Hashes& operator[](int i) const { return cell_[static_cast<std::size_t>(i)]; }

 private:
  std::array<Hashes, kCellBits> cell_{};
};

// The keys of both frames of a search: the mover's frame at the start, and the transposed
// one, which is the mover's frame one placement later.
using SearchKeys = std::array<FrameKeys, 2>;

inline Hashes HashOf(Bits cells, const FrameKeys& keys) {
  Hashes h{};
  while (cells != 0) {
    const int i = LowestBit(cells);
    cells &= cells - 1;
    for (int s = 0; s < 4; ++s)
      h[s] ^= keys[i][s];
  }
  return h;
}

// The table of solved positions, shared by the search threads. An entry is one 64-bit word,
// read and written whole, so a thread sees either an old entry or a new one, never a mix:
// the key's upper 48 bits, the work in bits 3..8, the verdict in bit 2 and bit 0 set once
// used. The bucket index is made of the key's low bits. Each bucket holds one entry that
// only a larger search may replace and one that every new result replaces, except that a
// position settled without a search of its own does not push out one that took a search.
class TranspositionTable {
 public:
  explicit TranspositionTable(int bits)
      : mask_((std::size_t{1} << bits) - 1), slots_(2 * (mask_ + 1)) {}
  static std::size_t BytesAt(int bits) { return (std::size_t{2} << bits) * sizeof(std::uint64_t); }

  // Starts loading the bucket of `key`, to be looked at a little later.
  void Prefetch(std::uint64_t key) const { __builtin_prefetch(&slots_[2 * (key & mask_)]); }

  // -1: unknown, else whether the mover wins.
  int Find(std::uint64_t key) const {
    const std::size_t b = 2 * (key & mask_);
    for (std::size_t k = 0; k < 2; ++k) {
      const std::uint64_t e = Load(b + k);
      if ((e & 1) != 0 && (e >> 16) == (key >> 16))
        return static_cast<int>((e >> 2) & 1);
    }
    return -1;
  }

  void Store(std::uint64_t key, bool wins, int work) {
    const std::size_t b = 2 * (key & mask_);
    const std::uint64_t e = (key >> 16 << 16) | static_cast<std::uint64_t>(work & 63) << 3 |
                            static_cast<std::uint64_t>(wins) << 2 | 1;
    const std::uint64_t deep = Load(b);
    const bool same = (deep >> 16) == (key >> 16);
    if ((deep & 1) == 0 || same || work >= static_cast<int>((deep >> 3) & 63)) {
      if ((deep & 1) != 0 && !same)
        Put(b + 1, deep);
      Put(b, e);
    } else {
      const std::uint64_t recent = Load(b + 1);
      if (work == 0 && (recent & 1) != 0 && ((recent >> 3) & 63) != 0 &&
          (recent >> 16) != (key >> 16))
        return;
      Put(b + 1, e);
    }
  }

 private:
  std::uint64_t Load(std::size_t i) const {
    return std::atomic_ref<std::uint64_t>(slots_[i]).load(std::memory_order_relaxed);
  }
  void Put(std::size_t i, std::uint64_t e) const {
    std::atomic_ref<std::uint64_t>(slots_[i]).store(e, std::memory_order_relaxed);
  }

  std::size_t mask_;
  mutable ZeroedTable<std::uint64_t> slots_;
};

inline int WorkOf(std::int64_t nodes) {
  int w = 0;
  while (nodes > 1 && w < 63) {
    nodes >>= 1;
    ++w;
  }
  return w;
}

inline std::uint64_t CanonicalKey(const Hashes& h) {
  return std::min(std::min(h[0], h[1]), std::min(h[2], h[3]));
}

// See Keys::ahead.
inline std::uint64_t OffsetKey(int offset) {
  return kKeys.ahead[static_cast<std::size_t>(offset + kCellBits)];
}

// The keys `h` of a frame, made with `keys`, after the placement on cells i and j of it.
inline Hashes AfterPlacement(Hashes h, int i, int j, const FrameKeys& keys) {
  for (int s = 0; s < 4; ++s)
    h[s] ^= keys[i][s] ^ keys[j][s];
  return h;
}

// Takes `cells` out of both frames and their keys, made with `ka` and `kb`.
inline void ForgetCells(Bits cells, Bits& a, Bits& b, Hashes& ha, Hashes& hb, const FrameKeys& ka,
                        const FrameKeys& kb) {
  a &= ~cells;
  for (; cells != 0; cells &= cells - 1) {
    const int i = LowestBit(cells);
    const int t = kKeys.transposed[i];
    b &= ~OneBit(t);
    for (int s = 0; s < 4; ++s) {
      ha[s] ^= ka[i][s];
      hb[s] ^= kb[t][s];
    }
  }
}

}  // namespace tatayoko::solver::fixed_rule
