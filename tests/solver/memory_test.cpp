// The solver short of memory: tables smaller than it would take give the same answers, a
// limit on the address space makes it take smaller ones, and memory that runs out entirely
// is an OutOfMemory error, never an abort. The limits are set in child processes, so that
// they never touch the test program itself.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "game/settings.h"
#include "solver/search_core.h"
#include "solver/solver.h"
#include "solver/threads.h"
#include "tests/support/board_picture.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TATAYOKO_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TATAYOKO_SANITIZED_BUILD 1
#endif
#endif

namespace tatayoko {
namespace {

solver::SolveRequest Request(int width, int height, int rule, int turn, double limit = 0) {
  solver::SolveRequest request;
  request.board = testing::GridOf(testing::EmptyPicture(width, height));
  request.width = width;
  request.height = height;
  request.placeRule = rule;
  request.turn = turn;
  request.timeLimitSeconds = limit;
  return request;
}

struct Known {
  int width;
  int height;
  int rule;
  int turn;
  int winner;
};

constexpr Known kKnown[] = {
    {6, 6, kFixedRule, 1, 1}, {6, 6, kFixedRule, 2, 2}, {5, 5, kFreeRule, 1, 2},
    {4, 6, kFreeRule, 1, 2},  {5, 6, kFreeRule, 1, 1},
};

// The smallest tables forget nearly everything, with helper threads sharing them too.
TEST(SolverMemory, SmallestTablesGiveTheSameAnswers) {
  for (const Known& k : kKnown) {
    SCOPED_TRACE(std::to_string(k.width) + "x" + std::to_string(k.height) + " rule " +
                 std::to_string(k.rule) + " turn " + std::to_string(k.turn));
    const Grid board = testing::GridOf(testing::EmptyPicture(k.width, k.height));
    const solver::Bits empty = solver::EmptyCells(board, k.width, k.height);
    std::size_t bytes[2] = {};
    for (const std::size_t bound : {std::size_t{0}, std::size_t{1}}) {
      solver::SearchOptions options;
      options.helperCells = 10;
      options.freeHelperCells = 10;
      options.tableBytes = bound;
      solver::SearchBudget budget(0);
      const solver::CoreAnswer answer =
          k.rule == kFixedRule ? solver::SolveFixedRule(empty, k.turn == 1, budget, options)
                               : solver::SolveFreeRule(empty, budget, options);
      EXPECT_EQ(answer.outcome,
                k.winner == k.turn ? solver::Outcome::kMoverWins : solver::Outcome::kMoverLoses);
      bytes[bound] = answer.tableBytes;
    }
    EXPECT_LT(bytes[1], bytes[0]);
  }
}

// A helper whose work fails ends alone, and one still working when its scope is left by an
// exception is stopped and joined: neither ends the program.
TEST(SolverMemory, HelperThreadsAreJoinedOnEveryWayOut) {
  std::atomic<bool> stop = false;
  {
    solver::HelperThread failing(stop, [] { throw std::bad_alloc(); });
    failing.Join();
    EXPECT_TRUE(failing.Failed());
  }
  stop = false;
  std::atomic<bool> ran = false;
  std::atomic<bool> stopped = false;
  EXPECT_THROW(
      {
        solver::HelperThread working(stop, [&] {
          ran = true;
          while (!stop)
            std::this_thread::yield();
          stopped = true;
        });
        while (!ran)
          std::this_thread::yield();
        throw std::bad_alloc();
      },
      std::bad_alloc);
  EXPECT_TRUE(stopped);
}

// Bytes of address space the process has mapped now.
std::size_t AddressSpaceInUse() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long long pages = 0;
  if (statm != nullptr) {
    if (std::fscanf(statm, "%llu", &pages) != 1)
      pages = 0;
    std::fclose(statm);
  }
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// What a child process reports in its exit status.
enum ChildReport {
  kAnswered = 0,
  kOutOfMemory = 1,
  kWrongAnswer = 2,
  kOtherError = 3,
  kTablesTooLarge = 4,
  kBadMessage = 5,
};

// Runs `work` in a child process with its address space limited to what it uses now and
// `roomBytes` more; returns the child's exit status, or -signal when a signal ended it.
template <typename Work>
int InChildWithRoom(std::size_t roomBytes, Work work) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    alarm(120);  // a search that never ends fails the test instead of stalling it
    const rlimit limit{AddressSpaceInUse() + roomBytes, RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
      _exit(kOtherError);
    int report = kOtherError;
    try {
      report = work();
    } catch (const solver::OutOfMemory& e) {
      // Nothing here may take memory: the child may have none left.
      static constexpr char kPrefix[] = "not enough memory for the search: ";
      report = std::strncmp(e.what(), kPrefix, sizeof kPrefix - 1) == 0 &&
                       std::strchr(e.what(), '\n') == nullptr
                   ? kOutOfMemory
                   : kBadMessage;
    } catch (...) {
      report = kOtherError;
    }
    _exit(report);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child)
    return -1000;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// The empty 9 by 9 board under the free rule wants the largest tables and many threads.
TEST(SolverMemory, AddressSpaceLimitGivesSmallerTablesAndTheSameAnswers) {
#ifdef TATAYOKO_SANITIZED_BUILD
  GTEST_SKIP() << "the sanitizers' shadow memory does not run under a limit on address space";
#endif
  for (const std::size_t megabytes : {8, 48, 160}) {
    SCOPED_TRACE(std::to_string(megabytes) + " MB of room");
    const std::size_t room = megabytes << 20;
    const int status = InChildWithRoom(room, [room] {
      // As many threads as a large machine has, each wanting buffers and tables of its own.
      solver::SolveRequest request = Request(9, 9, kFreeRule, 1, 1.0);
      request.threads = 16;
      const solver::SolveResult large = solver::Solve(request);
      if (large.tableBytes > room / 2)
        return kTablesTooLarge;
      for (const Known& k : kKnown) {
        if (solver::Solve(Request(k.width, k.height, k.rule, k.turn)).winner != k.winner)
          return kWrongAnswer;
      }
      return kAnswered;
    });
    EXPECT_EQ(status, kAnswered);
  }
}

// With every byte taken before the search starts, not even the smallest tables fit.
TEST(SolverMemory, ExhaustedMemoryIsAnErrorNotAnAbort) {
#ifdef TATAYOKO_SANITIZED_BUILD
  GTEST_SKIP() << "the sanitizers' shadow memory does not run under a limit on address space";
#endif
  for (const int rule : {kFixedRule, kFreeRule}) {
    SCOPED_TRACE(rule == kFixedRule ? "fixed rule" : "free rule");
    const int status = InChildWithRoom(std::size_t{16} << 20, [rule] {
      const solver::SolveRequest request = Request(9, 9, rule, 1, 5.0);
      // The blocks are chained, so that the compiler cannot leave the allocations out.
      void* chain = nullptr;
      for (std::size_t block = std::size_t{1} << 20; block >= 16; block /= 2) {
        while (void* p = std::malloc(block)) {
          *static_cast<void**>(p) = chain;
          chain = p;
        }
      }
      if (chain == nullptr)
        return kOtherError;
      solver::Solve(request);
      return kAnswered;
    });
    EXPECT_EQ(status, kOutOfMemory);
  }
}

}  // namespace
}  // namespace tatayoko
