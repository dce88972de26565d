// A plain search to check the solver against: every legal placement of the mover, straight
// on the grid, with nothing but a memory of the positions already decided.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/rules.h"
#include "game/settings.h"
#include "game/types.h"

namespace tatayoko::testing {

// Decides small positions by brute force: a placement wins when it leaves the other seat lost, so
// a mover with no legal slot loses. MoverWins and Reachable both expand positions through
// LegalSlots and WithDomino, which returns a changed copy, and tell them apart by Key. Verdicts
// stay in the object's memo, which holds for its one size and rule.
inline std::vector<int> LegalSlots(const Grid& board, int width, int height, int rule, int turn) {
  std::vector<int> slots;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const Placement p = DecodeSlot(slot);
    if (SecondX(p) > width || SecondY(p) > height || !IsOpen(board, p))
      continue;
    // Under the fixed rule seat 1 places only vertically and seat 2 only horizontally.
    const bool allowed = rule == kFreeRule || (turn == 1) == (p.orientation == kVertical);
    if (allowed)
      slots.push_back(slot);
  }
  return slots;
}

inline Grid WithDomino(Grid board, int slot) {
  const Placement p = DecodeSlot(slot);
  board(p.x, p.y) = kBrownDomino;
  board(SecondX(p), SecondY(p)) = kBrownDomino;
  return board;
}

class ReferenceSearch {
 public:
  ReferenceSearch(int width, int height, int rule) : width_(width), height_(height), rule_(rule) {}

  bool MoverWins(const Grid& board, int turn) {
    // Under the free rule both seats have the same placements, so they share one entry under 0.
    const auto key = std::make_pair(Key(board), rule_ == kFreeRule ? 0 : turn);
    if (const auto it = memo_.find(key); it != memo_.end())
      return it->second;
    bool wins = false;
    for (const int slot : LegalSlots(board, width_, height_, rule_, turn)) {
      if (!MoverWins(WithDomino(board, slot), 3 - turn)) {
        wins = true;
        break;
      }
    }
    memo_[key] = wins;
    return wins;
  }

  // Every position that play from `board` with `turn` to move can reach, itself included.
  std::vector<std::pair<Grid, int>> Reachable(const Grid& board, int turn) {
    std::map<std::pair<std::string, int>, bool> seen;
    std::vector<std::pair<Grid, int>> out;
    std::vector<std::pair<Grid, int>> todo{{board, turn}};
    while (!todo.empty()) {
      // Taken as a copy, because pop_back destroys the element.
      auto [b, t] = todo.back();
      todo.pop_back();
      // Different orders of placements can meet in one position; here, unlike in the memo, the
      // seat counts under both rules.
      if (!seen.emplace(std::make_pair(Key(b), t), true).second)
        continue;
      out.emplace_back(b, t);
      for (const int slot : LegalSlots(b, width_, height_, rule_, t))
        todo.emplace_back(WithDomino(b, slot), 3 - t);
    }
    return out;
  }

 private:
  // Row by row, with one mark for every kind of occupied cell: a 2 by 2 board with only its top
  // left cell empty gives ".###".
  std::string Key(const Grid& board) const {
    std::string key;
    for (int y = 1; y <= height_; ++y) {
      for (int x = 1; x <= width_; ++x)
        key += board(x, y) == kEmpty ? '.' : '#';
    }
    return key;
  }

  int width_;
  int height_;
  int rule_;
  std::map<std::pair<std::string, int>, bool> memo_;
};

}  // namespace tatayoko::testing
