// Review of whole games and the chip fairness of a board on the empty 8 by 8 board (33 of
// the shipped file), fixed rule, wall time with every search's set-up. The target for a
// review is a minute on two cores: run under 'taskset -c 0,1'. The games are those that
// 'tatayoko-cli play data/BANDATA.txt 33 --moves' printed for two level-3 seats (the first
// 32-move game of 200, seed 1) and for two perfect seats.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "game/board_file.h"
#include "game/settings.h"
#include "solver/chip_fairness.h"
#include "solver/review.h"
#include "solver/solver.h"

namespace tatayoko {
namespace {

const std::vector<int> kLevelThreeGame = {120, 48, 122, 50,  124, 52, 126, 12,  82,  10,  80,
                                          36,  84, 34,  106, 26,  74, 44,  130, 4,   134, 58,
                                          114, 56, 132, 18,  76,  42, 72,  60,  128, 2};
const std::vector<int> kPerfectGame = {80,  11, 120, 48, 82, 50, 98,  52, 114, 54,
                                       122, 45, 84,  34, 88, 4,  108, 38, 72,  60,
                                       128, 56, 74,  58, 90, 62, 106, 42, 130};

// The shipped boards; a file that cannot be read ends the run with its message.
BoardLibrary Shipped() {
  const BoardFileResult file = ReadBoardFile(TATAYOKO_SHIPPED_BOARDS);
  if (!file.ok()) {
    std::cerr << file.error->Text() << "\n";
    std::exit(1);
  }
  return *file.library;
}

void Review(benchmark::State& state, const std::vector<int>& moves) {
  const BoardLibrary library = Shipped();
  solver::ReviewRequest request;
  request.board = library.BoardCells[33];
  request.width = library.BoardWidths[33];
  request.height = library.BoardHeights[33];
  request.placeRule = kFixedRule;
  request.moves = moves;
  std::int64_t nodes = 0;
  for (auto _ : state) {
    nodes = 0;
    for (const auto& r : solver::ReviewGame(request)) {
      if (r.before == solver::kUnknownWinner || r.after == solver::kUnknownWinner) {
        state.SkipWithError("a position left unknown");
        return;
      }
      nodes += r.nodes;
    }
  }
  state.counters["moves"] = static_cast<double>(moves.size());
  state.counters["nodes"] = static_cast<double>(nodes);
}

void ReviewLevelThreeGame(benchmark::State& state) {
  Review(state, kLevelThreeGame);
}
void ReviewPerfectGame(benchmark::State& state) {
  Review(state, kPerfectGame);
}

void OneChipFairness(benchmark::State& state) {
  const BoardLibrary library = Shipped();
  solver::ChipFairnessRequest request;
  request.board = library.BoardCells[33];
  request.width = library.BoardWidths[33];
  request.height = library.BoardHeights[33];
  request.placeRule = kFixedRule;
  request.chips = 1;
  for (auto _ : state) {
    const auto fairness = solver::AnalyseChips(request);
    if (fairness.wins[0] != 0) {
      state.SkipWithError("a layout left unknown");
      return;
    }
  }
}

BENCHMARK(ReviewLevelThreeGame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReviewPerfectGame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OneChipFairness)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace tatayoko
