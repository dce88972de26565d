// A line on the terminal that shows how far long work has come, redrawn in place.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>
#include <thread>

namespace tatayoko::cli {

// Draws `describe(seconds since the start)` on `terminal`, from a thread of its own, a few
// times a second once the work has gone on for half a second, each time over the last
// drawing; cut to `columns` - 1 characters so that it never wraps. Without a terminal
// (`terminal` null or `columns` 0) it does nothing at all. The line is cleared at the end.
// `describe` runs on the drawing thread and so may read only what is safe to read there,
// such as atomic counters.
class Progress {
 public:
  Progress(std::ostream* terminal, int columns,
           std::function<std::string(double seconds)> describe);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Runs `write`, which puts a line of results on standard output, with the progress line
  // cleared, so that the two never share a line of the terminal. The progress comes back
  // at a later drawing, below the new line.
  template <typename Write>
  void Between(Write&& write) {
    if (terminal_ == nullptr) {
      write();
      return;
    }
    std::lock_guard lock(mutex_);
    Clear();
    write();
    quietUntil_ = std::chrono::steady_clock::now() + kPeriod;
  }

 private:
  static constexpr std::chrono::milliseconds kPeriod{250};
  static constexpr std::chrono::milliseconds kFirstDrawing{500};

  void Run();
  void Clear();  // with `mutex_` held

  std::ostream* terminal_;
  std::size_t columns_;
  std::function<std::string(double)> describe_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point quietUntil_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool shown_ = false;
  std::thread thread_;
};

// "1234 positions", "12.3 million positions", "1.23 billion positions".
std::string PositionsText(std::int64_t positions);
// "5.2 s", "2 min 05 s", "1 h 02 min".
std::string ElapsedText(double seconds);

// Clears a progress line on standard error when SIGINT, SIGTERM or SIGHUP ends the program,
// which then ends as the signal would have ended it.
void ClearProgressOnSignals();

}  // namespace tatayoko::cli
