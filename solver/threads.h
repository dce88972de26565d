// What the searches need to run on more than one thread: a helper thread that is always
// joined, and the placements near the top of the tree that the threads share out.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "solver/search_core.h"

namespace tatayoko::solver {

// A helper search thread that is always joined: the destructor raises `stop` and waits for
// the thread, on every way out of the scope that made it, an exception included. What the
// thread's work throws stays in the thread (std::bad_alloc above all, when the memory runs
// out); the thread then just ends, and `Failed()` says so after `Join()`. Where the system
// cannot start one more thread, or has no memory for it, none runs and the caller's thread
// does all the work.
class HelperThread {
 public:
  template <typename Work>
  HelperThread(std::atomic<bool>& stop, Work work) : stop_(stop) {
    try {
      thread_ = std::thread([this, work = std::move(work)]() mutable {
        try {
          work();
        } catch (...) {
          failed_ = true;
        }
      });
    } catch (const std::system_error&) {
      failed_ = true;  // no thread to be had
    } catch (const std::bad_alloc&) {
      failed_ = true;  // no memory for the thread's state
    }
  }
  ~HelperThread() {
    stop_ = true;
    Join();
  }
  HelperThread(const HelperThread&) = delete;
  HelperThread& operator=(const HelperThread&) = delete;

  void Join() {
    if (thread_.joinable())
      thread_.join();
  }
  // After Join(): the thread did not run, or its work ended with an exception.
  bool Failed() const { return failed_; }

 private:
  std::atomic<bool>& stop_;
  std::thread thread_;
  bool failed_ = false;
};

// Where several threads search the same position near the top of the tree, they share out
// its placements after the first: each claims the next one that no thread has taken yet.
// The claims are kept by position, two 64-bit words of one bit per placement; a position
// that finds no room in the table is not shared out.
class ClaimTable {
 public:
  // Positions up to this many placements from the start are shared out: deep enough that
  // eight threads on the empty 9 by 9 board seldom search the same first placement together.
  static constexpr int kSharedPly = 5;

  // `taken`: claims that every position starts with, for a lone search that is to behave as
  // if another thread had claimed those placements and never finished them.
  explicit ClaimTable(std::uint64_t taken = 0) : slots_(kSize), taken_(taken) {}

  // The claims on the placements of position `key`, or null.
  std::uint64_t* ClaimsOf(std::uint64_t key) {
    key |= 1;  // an empty slot holds 0
    for (std::uint64_t probe = 0; probe < 8; ++probe) {
      Slot& slot = slots_[(key + probe) & (kSize - 1)];
      std::uint64_t expected = 0;
      if (std::atomic_ref<std::uint64_t>(slot.key).compare_exchange_strong(expected, key)) {
        if (taken_ != 0)  // only ever with a lone thread
          slot.claims[0] = slot.claims[1] = taken_;
        return slot.claims;
      }
      if (expected == key)
        return slot.claims;
    }
    return nullptr;
  }

  // Whether placement n was still free, and is now the caller's.
  static bool Claim(std::uint64_t* claims, int n) {
    const std::uint64_t bit = std::uint64_t{1} << (n % 64);
    return (std::atomic_ref<std::uint64_t>(claims[n / 64]).fetch_or(bit) & bit) == 0;
  }

 private:
  static constexpr std::size_t kSize = 4096;
  struct Slot {
    std::uint64_t key;
    std::uint64_t claims[2];
  };
  ZeroedTable<Slot> slots_;
  std::uint64_t taken_;
};

}  // namespace tatayoko::solver
