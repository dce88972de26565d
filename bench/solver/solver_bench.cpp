// Time to solve whole positions, set-up included (the tables are made afresh for every
// solve). Run with --benchmark_repetitions=N for medians. Every case gives up, and reports
// an error, after a bound well past its target, so that no run holds the machine for long;
// the 9 by 9 case takes minutes and the free 7 by 7 most of a minute: leave them out with
// --benchmark_filter='-Fixed9x9|Free7x7' unless they are wanted.
#include <benchmark/benchmark.h>

#include <string>

#include "game/board_file.h"
#include "game/settings.h"
#include "solver/solver.h"

namespace tatayoko {
namespace {

solver::SolveRequest Rectangle(int width, int height, int rule) {
  solver::SolveRequest r;
  r.board.Clear();
  for (int y = 1; y <= height; ++y) {
    for (int x = 1; x <= width; ++x)
      r.board(x, y) = kEmpty;
  }
  r.width = width;
  r.height = height;
  r.placeRule = rule;
  r.turn = 1;
  return r;
}

void Run(benchmark::State& state, solver::SolveRequest request, int expectedWinner,
         double giveUpSeconds) {
  request.timeLimitSeconds = giveUpSeconds;
  std::int64_t nodes = 0;
  for (auto _ : state) {
    const solver::SolveResult result = solver::Solve(request);
    // An expected winner of 0 takes any verdict; only an undecided search fails.
    if (result.winner == solver::kUnknownWinner ||
        (expectedWinner != 0 && result.winner != expectedWinner)) {
      state.SkipWithError(("wrong or no verdict: " + std::to_string(result.winner)).c_str());
      return;
    }
    nodes = result.nodes;
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}

// Smaller cases that every version decides, to follow the search's size from one change to
// the next.
void Fixed7x7(benchmark::State& state) {
  Run(state, Rectangle(7, 7, kFixedRule), 1, 30);
}

void Free5x6(benchmark::State& state) {
  Run(state, Rectangle(5, 6, kFreeRule), 1, 30);
}

void Fixed8x8(benchmark::State& state) {
  Run(state, Rectangle(8, 8, kFixedRule), 1, 30);
}

void Fixed8x8Corners(benchmark::State& state) {
  solver::SolveRequest r = Rectangle(8, 8, kFixedRule);
  r.board(1, 1) = r.board(8, 1) = r.board(1, 8) = r.board(8, 8) = kBlockedCell;
  Run(state, r, 0, 30);
}

void Fixed9x9(benchmark::State& state) {
  // Either seat may win here; only an undecided search counts as a failure.
  solver::SolveRequest r = Rectangle(9, 9, kFixedRule);
  r.timeLimitSeconds = 600;
  for (auto _ : state) {
    const solver::SolveResult result = solver::Solve(r);
    if (result.winner == solver::kUnknownWinner) {
      state.SkipWithError("not decided within ten minutes");
      return;
    }
    state.counters["nodes"] = static_cast<double>(result.nodes);
    state.counters["winner"] = result.winner;
  }
}

void Free5x7(benchmark::State& state) {
  Run(state, Rectangle(5, 7, kFreeRule), 1, 60);
}

void Free7x7(benchmark::State& state) {
  Run(state, Rectangle(7, 7, kFreeRule), 1, 600);
}

// Every shipped board under the fixed rule, first player to move, with a minute each.
void ShippedBoards(benchmark::State& state) {
  const BoardFileResult file = ReadBoardFile(TATAYOKO_SHIPPED_BOARDS);
  if (!file.ok()) {
    state.SkipWithError(file.error->Text().c_str());
    return;
  }
  const BoardLibrary& lib = *file.library;
  const int board = static_cast<int>(state.range(0));
  if (board > lib.BoardCount) {
    state.SkipWithError("no such board");
    return;
  }
  solver::SolveRequest r;
  r.board = lib.BoardCells[static_cast<std::size_t>(board)];
  r.width = lib.BoardWidths[static_cast<std::size_t>(board)];
  r.height = lib.BoardHeights[static_cast<std::size_t>(board)];
  r.placeRule = kFixedRule;
  r.turn = 1;
  r.timeLimitSeconds = 60;
  std::int64_t nodes = 0;
  for (auto _ : state) {
    const solver::SolveResult result = solver::Solve(r);
    if (result.winner == solver::kUnknownWinner) {
      state.SkipWithError("not decided within a minute");
      return;
    }
    nodes = result.nodes;
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}

BENCHMARK(Fixed7x7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Free5x6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Fixed8x8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Fixed8x8Corners)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Free5x7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ShippedBoards)
    ->DenseRange(1, 52)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Fixed9x9)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(Free7x7)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace tatayoko
