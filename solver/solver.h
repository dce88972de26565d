// Perfect play on a board of up to 9 by 9 cells: who wins a position when both sides play
// without fault, and a placement that keeps the win.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "game/types.h"

namespace tatayoko::solver {

inline constexpr int kUnknownWinner = 0;

struct SolveRequest {
  Grid board;  // cells of code 1 are empty, every other code is occupied
  int width = 0;
  int height = 0;
  int placeRule = 0;            // kFixedRule or kFreeRule
  int turn = 1;                 // the seat to move
  double timeLimitSeconds = 0;  // 0: search until the position is decided
  // The threads that search together: 0 for one on each core the process may run on (those
  // of the machine, unless its affinity holds it to fewer). The verdict is the same with any
  // number; the winning placement given and the positions counted may differ.
  int threads = 0;
  // When given, the positions searched are added to it as the search goes, a few thousand at
  // a time, so that another thread can show how far the search has come.
  std::atomic<std::int64_t>* progress = nullptr;
};

struct SolveResult {
  int winner = kUnknownWinner;  // 1, 2, or kUnknownWinner when the time ran out
  int slotIndex = -1;           // a winning placement for the mover, -1 when the mover loses
  std::int64_t nodes = 0;       // positions searched
  double seconds = 0;
  std::size_t tableBytes = 0;  // the memory that the search's tables took
};

// The search could not have the memory it needs, even with the smallest tables it can work
// with. The text is made without taking more memory and is one line: "not enough memory for
// the search: ...". All memory of the search is given back when this is thrown.
class OutOfMemory : public std::bad_alloc {
 public:
  // `tableBytes`: the smallest tables that could not be had, 0 when the memory ran out later.
  explicit OutOfMemory(std::size_t tableBytes) noexcept;
  const char* what() const noexcept override { return text_; }

 private:
  char text_[160];
};

// Cells outside the width by height rectangle never count. Widths and heights outside
// 1..9 or a seat other than 1 and 2 are refused with std::invalid_argument, too little memory
// with OutOfMemory. The tables follow the memory that can be had (see TableMemoryBound in
// search_core.h): with less, the search is slower, and its answer the same.
SolveResult Solve(const SolveRequest& request);

}  // namespace tatayoko::solver
