// The solver's entry: the request checked, the search of its rule run, and its answer and
// its failures put in the caller's terms.
#include "solver/solver.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "game/settings.h"
#include "solver/search_core.h"

namespace tatayoko::solver {

// Formats into the object's own buffer, so nothing is allocated while memory is short. Sizes round
// up to whole KB: 1025 bytes read as 2 KB.
OutOfMemory::OutOfMemory(std::size_t tableBytes) noexcept {
  if (tableBytes > 0) {
    std::snprintf(text_, sizeof text_,
                  "not enough memory for the search: even its smallest tables, %zu KB, could "
                  "not be had",
                  (tableBytes + 1023) / 1024);
  } else {
    std::snprintf(text_, sizeof text_,
                  "not enough memory for the search: the memory ran out while it searched");
  }
}

std::size_t TableMemoryBound(std::size_t wanted) {
  std::size_t room = SIZE_MAX;
  if (wanted <= kTablesTakenUnasked)
    return room;
#ifdef __linux__
  if (std::FILE* info = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    unsigned long long kb = 0;
    while (std::fgets(line, sizeof line, info) != nullptr) {
      if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
        room = std::min<std::size_t>(room, static_cast<std::size_t>(kb) * 1024);
        break;
      }
    }
    std::fclose(info);
  }
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    // Stays 0 if the file cannot be read, and then the whole limit counts as free. The first
    // number in statm is the process's total size in pages.
    std::size_t used = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
      unsigned long long pages = 0;
      if (std::fscanf(statm, "%llu", &pages) == 1)
        used = static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
      std::fclose(statm);
    }
    const auto cap = static_cast<std::size_t>(limit.rlim_cur);
    // The sizes are unsigned, so use at or above the limit must give 0 rather than wrap round to a
    // huge room.
    room = std::min(room, cap > used ? cap - used : 0);
  }
#endif
  return room == SIZE_MAX ? room : room / 2;
}

// A positive request is taken as it is. For 0, the count comes from the process's affinity or, if
// that cannot be read, from hardware_concurrency, which may return 0 and is therefore raised to 1.
int ThreadCount(int threads) {
  if (threads > 0)
    return threads;
#ifdef __linux__
  // The cores this process may run on, which `taskset` or a container may hold to fewer than
  // the machine has: more threads than those would only take turns.
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
    return CPU_COUNT(&cores);
#endif
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

SolveResult Solve(const SolveRequest& request) {
  if (request.width < 1 || request.width > kMaxSide || request.height < 1 ||
      request.height > kMaxSide) {
    throw std::invalid_argument("board size " + std::to_string(request.width) + " by " +
                                std::to_string(request.height) + " is outside 1..9");
  }
  if (request.turn != 1 && request.turn != 2)
    throw std::invalid_argument("seat to move " + std::to_string(request.turn) + " is not 1 or 2");
  if (request.threads < 0)
    throw std::invalid_argument("thread count " + std::to_string(request.threads) + " is below 0");
  if (request.placeRule != kFixedRule && request.placeRule != kFreeRule) {
    throw std::invalid_argument("placement rule " + std::to_string(request.placeRule) +
                                " is neither fixed (0) nor free (1)");
  }

  // The clock starts here, so the time to set up the tables counts towards the limit too.
  SearchBudget budget(request.timeLimitSeconds, nullptr, 0, request.progress);
  const Bits empty = EmptyCells(request.board, request.width, request.height);
  SearchOptions options;
  options.threads = request.threads;
  CoreAnswer answer;
  try {
    // Under the fixed rule seat 1 places vertically, so the turn becomes a direction. Under the
    // free rule both seats have the same placements, so the search needs no seat and answers only
    // for the mover.
    answer = request.placeRule == kFixedRule
                 ? SolveFixedRule(empty, request.turn == 1, budget, options)
                 : SolveFreeRule(empty, budget, options);
  } catch (const TablesRefused& e) {
    // TablesRefused and OutOfMemory both derive from std::bad_alloc, so their handlers must stand
    // before that one; otherwise the table size would be lost from the message.
    throw OutOfMemory(e.bytes);
  } catch (const OutOfMemory&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw OutOfMemory(0);
  }
  SolveResult result;
  result.tableBytes = answer.tableBytes;
  result.nodes = budget.Nodes();
  result.seconds = budget.Elapsed();
  const int other = 3 - request.turn;
  switch (answer.outcome) {
    case Outcome::kUnknown:
      result.winner = kUnknownWinner;
      break;
    case Outcome::kMoverLoses:
      result.winner = other;
      break;
    // Only this case sets a slot; the others leave it at -1. The cell's coordinates count from 0
    // and a Placement's from 1, hence the + 1: the top left cell becomes (1, 1).
    case Outcome::kMoverWins: {
      result.winner = request.turn;
      const Placement p{answer.moveVertical ? kVertical : kHorizontal, CellX(answer.moveCell) + 1,
                        CellY(answer.moveCell) + 1};
      result.slotIndex = EncodeSlot(p);
      break;
    }
  }
  return result;
}

}  // namespace tatayoko::solver
