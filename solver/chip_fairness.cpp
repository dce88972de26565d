// Chip layouts and their chances, and the verdict of the board under each.
#include "solver/chip_fairness.h"

#include <stdexcept>

#include "solver/solver.h"

namespace tatayoko::solver {
namespace {

// entry(a, b): the chance that, after the game's exchanges, entry 1 of the list holds the
// a-th empty cell and entry 2 the b-th (both 0-based, a != b). Followed backwards, the
// exchange of entry i with a drawn entry s carries whatever ends in entries 1 and 2 from the
// entries that the exchange maps them to, so tracing the pair (1, 2) back through the
// exchanges n, n - 1, ..., 1 ends on the cells that the two entries hold.
std::vector<double> FirstTwoEntries(int n) {
  const auto size = static_cast<std::size_t>(n);
  std::vector<double> chance(size * size, 0.0);
  std::vector<double> next(size * size);
  chance[0 * size + 1] = 1.0;
  const double each = 1.0 / n;
  for (int i = n - 1; i >= 0; --i) {
    std::fill(next.begin(), next.end(), 0.0);
    for (int a = 0; a < n; ++a) {
      for (int b = 0; b < n; ++b) {
        const double p = chance[static_cast<std::size_t>(a) * size + static_cast<std::size_t>(b)];
        if (p == 0)
          continue;
        const auto add = [&](int x, int y, double q) {
          next[static_cast<std::size_t>(x) * size + static_cast<std::size_t>(y)] += q;
        };
        if (a != i && b != i) {
          add(a, b, p * (n - 2) * each);  // a partner other than a and b moves neither
          add(i, b, p * each);
          add(a, i, p * each);
        } else {
          for (int s = 0; s < n; ++s) {
            const auto swapped = [&](int x) { return x == i ? s : x == s ? i : x; };
            add(swapped(a), swapped(b), p * each);
          }
        }
      }
    }
    chance.swap(next);
  }
  return chance;
}

}  // namespace

std::vector<ChipLayout> ChipLayouts(const Grid& board, int width, int height, int chips) {
  if (chips != 1 && chips != 2)
    throw std::invalid_argument("chips are 1 or 2");
  std::vector<std::pair<int, int>> empty;
  for (int x = 1; x <= width; ++x) {
    for (int y = 1; y <= height; ++y) {
      if (board(x, y) == kEmpty)
        empty.emplace_back(x, y);
    }
  }
  const int n = static_cast<int>(empty.size());
  if (n == 0)
    return {};
  if (n == 1)
    return {{{empty[0]}, 1.0}};
  const auto size = static_cast<std::size_t>(n);
  const std::vector<double> entries = FirstTwoEntries(n);
  const auto at = [&](int a, int b) {
    return entries[static_cast<std::size_t>(a) * size + static_cast<std::size_t>(b)];
  };
  std::vector<ChipLayout> layouts;
  if (chips == 1) {
    for (int c = 0; c < n; ++c) {
      double first = 0;
      double second = 0;
      for (int o = 0; o < n; ++o) {
        first += at(c, o);
        second += at(o, c);
      }
      layouts.push_back({{empty[static_cast<std::size_t>(c)]}, (first + second) / 2});
    }
    return layouts;
  }
  for (int a = 0; a < n; ++a) {
    for (int b = a + 1; b < n; ++b) {
      layouts.push_back({{empty[static_cast<std::size_t>(a)], empty[static_cast<std::size_t>(b)]},
                         at(a, b) + at(b, a)});
    }
  }
  return layouts;
}

Grid WithChips(const Grid& board, const ChipLayout& layout) {
  Grid chipped = board;
  int code = kRedChip;
  for (const auto& [x, y] : layout.cells)
    chipped(x, y) = code++;
  return chipped;
}

ChipFairness AnalyseChips(const ChipFairnessRequest& request,
                          const std::function<void(const LayoutResult&)>& onLayout) {
  const std::vector<ChipLayout> layouts =
      ChipLayouts(request.board, request.width, request.height, request.chips);
  const auto solve = [&](const Grid& board) {
    SolveRequest solve;
    solve.board = board;
    solve.width = request.width;
    solve.height = request.height;
    solve.placeRule = request.placeRule;
    solve.turn = 1;
    solve.timeLimitSeconds = request.timeLimitSeconds;
    solve.threads = request.threads;
    solve.progress = request.progress;
    return Solve(solve);
  };
  ChipFairness fairness;
  if (request.layoutsDone != nullptr)
    request.layoutsDone->store(-1);
  fairness.verdict = solve(request.board).winner;
  if (request.layoutsDone != nullptr)
    request.layoutsDone->store(0);
  fairness.layouts = static_cast<int>(layouts.size());
  for (const ChipLayout& layout : layouts) {
    const SolveResult solved = solve(WithChips(request.board, layout));
    LayoutResult result;
    result.layout = layout;
    result.winner = solved.winner;
    result.flips = solved.winner != kUnknownWinner && fairness.verdict != kUnknownWinner &&
                   solved.winner != fairness.verdict;
    result.nodes = solved.nodes;
    result.seconds = solved.seconds;
    const auto seat = static_cast<std::size_t>(result.winner);
    ++fairness.wins[seat];
    fairness.chance[seat] += layout.chance;
    fairness.results.push_back(result);
    if (request.layoutsDone != nullptr)
      request.layoutsDone->fetch_add(1, std::memory_order_relaxed);
    if (onLayout)
      onLayout(result);
  }
  return fairness;
}

}  // namespace tatayoko::solver
