// Chip fairness: who wins a board when one or two chips are laid on it before the game, over
// every layout the game can lay, counted plainly and weighted by the game's own chance of
// laying each one.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "game/types.h"

namespace tatayoko::solver {

// The cells that hold chips, as (column, row), in the order in which the game lists the
// empty cells (down the first column, then down the next), with the chance that the game
// lays exactly these cells.
struct ChipLayout {
  std::vector<std::pair<int, int>> cells;
  double chance = 0;
};

// Every layout of `chips` (1 or 2) chips that the game can lay on the empty cells of the
// board, with its chance. The game lists the n empty cells, exchanges entry i with an entry
// drawn from the whole list for i = 1..n, and lays chip 1 on entry 1 or chip 2 on entry 2
// (one chip, each half the time) or both (two chips). The exchanges make some entries likelier
// than others; the chance of each layout follows from them exactly, by tracing entries 1 and 2
// back through the exchanges, in double precision (an error far below 1e-12). On a board with
// a single empty cell, that cell takes the one chip laid; with no empty cell there is no
// layout. The chances add up to 1.
std::vector<ChipLayout> ChipLayouts(const Grid& board, int width, int height, int chips);

// The board with the layout's chips on it, in the colours of red and blue dominoes.
Grid WithChips(const Grid& board, const ChipLayout& layout);

struct ChipFairnessRequest {
  Grid board;
  int width = 0;
  int height = 0;
  int placeRule = 0;
  int chips = 1;
  double timeLimitSeconds = 0;  // per layout and for the board without chips; 0: no limit
  int threads = 0;              // as in SolveRequest
  std::atomic<std::int64_t>* progress = nullptr;
  // For a progress line: -1 while the board without chips is searched, then the number of
  // layouts decided so far.
  std::atomic<int>* layoutsDone = nullptr;
};

struct LayoutResult {
  ChipLayout layout;
  int winner = 0;      // 1, 2 or 0: not decided in time
  bool flips = false;  // decided, with a winner other than that of the board without chips
  std::int64_t nodes = 0;
  double seconds = 0;
};

struct ChipFairness {
  int verdict = 0;  // the winner of the board without chips, 0 when not decided in time
  int layouts = 0;
  std::array<int, 3> wins{};          // layouts won by seat 1 and 2; entry 0: undecided
  std::array<double, 3> chance{};     // the chance of each under the game's chip laying
  std::vector<LayoutResult> results;  // in the order of ChipLayouts
};

// Solves the board without chips and then every layout, first player to move, handing each
// layout's result to `onLayout` as soon as it is known. Throws std::invalid_argument for a
// chip count other than 1 and 2 and for a board Solve refuses.
ChipFairness AnalyseChips(const ChipFairnessRequest& request,
                          const std::function<void(const LayoutResult&)>& onLayout = {});

}  // namespace tatayoko::solver
