// How long the computer takes to choose a move at level 3: the whole choice (listing,
// scoring every candidate on the work board, and picking) on the empty 9 by 9 board, which
// has the most candidates, and on a board half filled.
#include <benchmark/benchmark.h>

#include "ai/computer.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "platform/headless_platform.h"

namespace tatayoko {
namespace {

GameState EmptyNineByNine(int turn) {
  GameState state;
  state.BoardWidth = 9;
  state.BoardHeight = 9;
  for (int x = 1; x <= 9; ++x) {
    for (int y = 1; y <= 9; ++y)
      state.Board(x, y) = kEmpty;
  }
  state.Turn = turn;
  return state;
}

// Every other row of columns 1 to 4 taken by horizontal dominoes.
GameState HalfFilled(int turn) {
  GameState state = EmptyNineByNine(turn);
  for (int y = 1; y <= 9; y += 2) {
    for (int x = 1; x <= 4; ++x)
      state.Board(x, y) = kBlueDomino;
  }
  return state;
}

void ChooseAtLevelThree(benchmark::State& bench, GameState state, int rule) {
  Settings settings;
  settings.CompLevel = 3;
  settings.PlaceRule = rule;
  HeadlessPlatform random(42);
  Computer computer(state, settings, random);
  for (auto _ : bench) {
    const int slot = computer.ChooseMove(state.Turn == 1 ? 1 : 2, settings.CompLevel);
    benchmark::DoNotOptimize(slot);
  }
  bench.counters["candidates"] = computer.CandCount;
}

void BM_FixedRuleEmptyBoard(benchmark::State& bench) {
  ChooseAtLevelThree(bench, EmptyNineByNine(static_cast<int>(bench.range(0))), kFixedRule);
}
BENCHMARK(BM_FixedRuleEmptyBoard)->ArgName("turn")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_FreeRuleEmptyBoard(benchmark::State& bench) {
  ChooseAtLevelThree(bench, EmptyNineByNine(1), kFreeRule);
}
BENCHMARK(BM_FreeRuleEmptyBoard)->Unit(benchmark::kMicrosecond);

void BM_FixedRuleHalfFilled(benchmark::State& bench) {
  ChooseAtLevelThree(bench, HalfFilled(1), kFixedRule);
}
BENCHMARK(BM_FixedRuleHalfFilled)->Unit(benchmark::kMicrosecond);

void BM_FreeRuleHalfFilled(benchmark::State& bench) {
  ChooseAtLevelThree(bench, HalfFilled(1), kFreeRule);
}
BENCHMARK(BM_FreeRuleHalfFilled)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tatayoko
