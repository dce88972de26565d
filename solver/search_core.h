// What the two searches share: the clock and node budget, and the form of their answers.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "solver/bitboard.h"

namespace tatayoko::solver {

// Threads each count on a budget of their own, once per node; keeping every budget on cache
// lines of its own spares the threads from stealing those lines from each other on each count.
class alignas(64) SearchBudget {
 public:
  // `stop`, when given, ends the search as well once it turns true, and so does a count of
  // `maxNodes` nodes when it is above 0. `progress`, when given, gets the nodes counted added
  // to it a few thousand at a time, for whoever watches the search from another thread.
  explicit SearchBudget(double limitSeconds, const std::atomic<bool>* stop = nullptr,
                        std::int64_t maxNodes = 0, std::atomic<std::int64_t>* progress = nullptr)
      : start_(std::chrono::steady_clock::now()),
        limit_(limitSeconds),
        stop_(stop),
        progress_(progress),
        maxNodes_(maxNodes) {}

  // Counts one node; true once the budget is spent. The clock is read every few thousand nodes
  // because reading it costs more than a node.
  bool Tick() {
    ++nodes_;
    if ((nodes_ & 4095) == 0) {
      if (progress_ != nullptr)
        progress_->fetch_add(4096, std::memory_order_relaxed);
      if (TimeUp() || (maxNodes_ > 0 && nodes_ >= maxNodes_) ||
          (stop_ != nullptr && stop_->load(std::memory_order_relaxed)))
        expired_ = true;
    }
    return expired_;
  }
  bool TimeUp() const { return limit_ > 0 && Elapsed() > limit_; }
  double Limit() const { return limit_; }
  // For the budgets of helper threads, which report to the same watcher.
  std::atomic<std::int64_t>* Progress() const { return progress_; }
  // Ends the search as if the time were up.
  void Expire() { expired_ = true; }
  // Adds the nodes that a helper searched.
  void AddNodes(std::int64_t n) { nodes_ += n; }
  bool Expired() const { return expired_; }
  std::int64_t Nodes() const { return nodes_; }
  double Elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
  double limit_;
  const std::atomic<bool>* stop_;
  std::atomic<std::int64_t>* progress_;
  std::int64_t maxNodes_;
  std::int64_t nodes_ = 0;
  bool expired_ = false;
};

// A table whose memory comes zeroed from the system, page by page as the search first touches
// it, so that a large table costs nothing to set up. An entry of all zero bits is empty.
template <typename T>
class ZeroedTable {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  explicit ZeroedTable(std::size_t size) : bytes_(size * sizeof(T)) {
#ifdef __linux__
    // A large table is read at random, and on small pages nearly every read would miss the
    // processor's cache of page addresses too; so it asks for large pages, 2 MB apiece.
    if (bytes_ >= kLargePage) {
      bytes_ = (bytes_ + kLargePage - 1) / kLargePage * kLargePage;
      void* p = mmap(nullptr, bytes_ + kLargePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED)
        throw std::bad_alloc();
      mapped_ = p;
      const auto start =
          (reinterpret_cast<std::uintptr_t>(p) + kLargePage - 1) / kLargePage * kLargePage;
      data_ = reinterpret_cast<T*>(start);
      madvise(data_, bytes_, MADV_HUGEPAGE);
      return;
    }
#endif
    data_ = static_cast<T*>(std::calloc(size, sizeof(T)));
    if (data_ == nullptr)
      throw std::bad_alloc();
  }
  ~ZeroedTable() {
#ifdef __linux__
    if (mapped_ != nullptr) {
      munmap(mapped_, bytes_ + kLargePage);
      return;
    }
#endif
    std::free(data_);
  }
  ZeroedTable(const ZeroedTable&) = delete;
  ZeroedTable& operator=(const ZeroedTable&) = delete;

  T& operator[](std::size_t i) {
    return data_[i];
  }
  const T& operator[](std::size_t i) const {
    return data_[i];
  }

 private:
  static constexpr std::size_t kLargePage = std::size_t{2} << 20;
  std::size_t bytes_;
  void* mapped_ = nullptr;
  T* data_ = nullptr;
};

// How large the tables of a search may be: half of the memory that can still be had when
// it starts, the smaller of the memory the system has available (MemAvailable) and what is
// left below the process's limit on address space (RLIMIT_AS), so that the rest of the
// search and the program keep room. Without either figure there is no bound. A search
// halves its preferred tables until they fit, and halves them again whenever the system
// refuses them, down to its smallest; smaller tables forget more positions, which costs
// time, never correctness. Tables of `wanted` bytes up to kTablesTakenUnasked are not
// bounded: the small searches are many and short, and asking the system would cost them
// more than their search (they are still halved when the system refuses them).
inline constexpr std::size_t kTablesTakenUnasked = std::size_t{4} << 20;
std::size_t TableMemoryBound(std::size_t wanted);

// The number of table bits a search takes: `preferred` lowered until `bytesAt(bits)` fits in
// `bound`, never below `smallest`.
template <typename BytesAt>
int FittingTableBits(int preferred, int smallest, std::size_t bound, BytesAt bytesAt) {
  int bits = preferred;
  while (bits > smallest && bytesAt(bits) > bound)
    --bits;
  return bits;
}

enum class Outcome { kUnknown, kMoverWins, kMoverLoses };

struct CoreAnswer {
  Outcome outcome = Outcome::kUnknown;
  int moveCell = -1;  // first (upper or left) cell of a winning domino, as a bit index
  bool moveVertical = false;
  std::size_t tableBytes = 0;  // the memory that the search's tables took
};

// Thrown when even a search's smallest tables cannot be had; `bytes` is what they take.
struct TablesRefused : std::bad_alloc {
  explicit TablesRefused(std::size_t size) : bytes(size) {}
  std::size_t bytes;
};

// Sizes from which the searches change their way of working. The defaults are the fastest;
// the tests lower them so that small boards go through every way.
struct SearchOptions {
  // The threads that search together: 0 for one on each core the machine has.
  int threads = 0;
  int helperCells = 30;       // fixed rule: helper threads from this many empty cells
  int freeHelperCells = 30;   // free rule: the same (below, it cost more than it gained)
  int smallRegionCells = 14;  // free rule: regions up to this size get an exact value
  int proofCells = 24;        // free rule: proof numbers choose the replies from this size
  // Fixed rule, for tests: one thread only, which finds every second placement after the
  // first of the positions near the top claimed by a thread that never reports back.
  bool claimedElsewhere = false;
  // Free rule, for tests: where helper threads start, the first search leaves the position to
  // them and waits for the verdict of the one that settles it first.
  bool helpersOnly = false;
  // For tests: a bound on the tables' memory in place of the one the machine gives (0).
  std::size_t tableBytes = 0;
};

// The threads that `threads` asks for (see SearchOptions::threads): at least one.
int ThreadCount(int threads);

// Free-rule regions never count as small below this size.
inline constexpr int kMinSmallRegionCells = 6;

// Fixed rule: the mover places vertical dominoes when `verticalToMove`, else horizontal ones.
CoreAnswer SolveFixedRule(Bits empty, bool verticalToMove, SearchBudget& budget,
                          const SearchOptions& options = {});

// Fixed rule, for tests: the placements of the mover, placing vertically in `empty`, that
// the opponent's horizontal placement on `replyCell` and the cell to its right refutes all
// at once by the counts, as bits of their upper cells: once the reply is made, each leaves
// the mover lost.
Bits RefutedAtOnce(Bits empty, int replyCell);

// Fixed rule, for tests: the key under which the search that starts from `start`, with the
// mover placing vertically, keeps `position` (cells of `start`) when that mover is to move.
std::uint64_t PositionKey(Bits start, Bits position);

// Free rule: both place either way.
CoreAnswer SolveFreeRule(Bits empty, SearchBudget& budget, const SearchOptions& options = {});

}  // namespace tatayoko::solver
