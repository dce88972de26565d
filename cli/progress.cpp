// The progress line and its drawing thread.
#include "cli/progress.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ostream>

namespace tatayoko::cli {
namespace {

// Goes back to the start of the line, then erases from there to its end, so a shorter text leaves
// nothing of a longer one behind.
constexpr char kClearLine[] = "\r\033[K";

// Set while a progress line is on standard error, for the signal handler.
std::atomic<bool> gLineShown = false;
// The handler may interrupt a thread at any point, so the flag must not need a lock that this
// thread might hold.
static_assert(std::atomic<bool>::is_always_lock_free);

// Calls only functions that POSIX allows in a signal handler, hence `write` and not a stream. The
// signal is blocked while its handler runs, so the raised one takes effect on return, now with the
// default action.
extern "C" void ClearAndEnd(int signal) {
  if (gLineShown.load())
    (void)!::write(STDERR_FILENO, kClearLine, sizeof kClearLine - 1);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

// One column or none counts as no terminal: `terminal_` becomes null and no thread starts.
// Otherwise one column stays free, so 80 columns give texts of up to 79 characters.
Progress::Progress(std::ostream* terminal, int columns,
                   std::function<std::string(double seconds)> describe)
    : terminal_(columns > 1 ? terminal : nullptr),
      columns_(static_cast<std::size_t>(columns > 1 ? columns - 1 : 0)),
      describe_(std::move(describe)),
      start_(std::chrono::steady_clock::now()),
      quietUntil_(start_ + kFirstDrawing) {
  if (terminal_ != nullptr)
    thread_ = std::thread([this] { Run(); });
}

Progress::~Progress() {
  if (terminal_ == nullptr)
    return;
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so that it cannot fall between the thread's test of `stop_` and its
    // sleep, where the wake-up would be lost.
    stop_ = true;
  }
  wake_.notify_all();
  // The mutex must be free here, since `Run` takes it again before it can see `stop_` and return.
  thread_.join();
  std::lock_guard lock(mutex_);
  Clear();
}

void Progress::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    // Gives up the mutex while it waits, which is when `Between` and the destructor get their
    // turn.
    wake_.wait_for(lock, kPeriod, [this] { return stop_; });
    const auto now = std::chrono::steady_clock::now();
    if (stop_ || now < quietUntil_)
      continue;
    std::string text = describe_(std::chrono::duration<double>(now - start_).count());
    if (text.size() > columns_)
      text.resize(columns_);
    *terminal_ << kClearLine << text << std::flush;
    shown_ = true;
    gLineShown = true;
  }
}

void Progress::Clear() {
  if (!shown_)
    return;
  *terminal_ << kClearLine << std::flush;
  shown_ = false;
  gLineShown = false;
}

std::string PositionsText(std::int64_t positions) {
  char text[48];
  if (positions < 1'000'000)
    std::snprintf(text, sizeof text, "%lld positions", static_cast<long long>(positions));
  else if (positions < 1'000'000'000)
    std::snprintf(text, sizeof text, "%.1f million positions", positions / 1e6);
  else
    std::snprintf(text, sizeof text, "%.2f billion positions", positions / 1e9);
  return text;
}

std::string ElapsedText(double seconds) {
  // The whole seconds choose the form: 125.7 gives "2 min 05 s", 3725 gives "1 h 02 min".
  const auto whole = static_cast<long long>(seconds);
  char text[32];
  if (whole < 60)
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  else if (whole < 3600)
    std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%lld h %02lld min", whole / 3600, whole / 60 % 60);
  return text;
}

void ClearProgressOnSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = ClearAndEnd;
    sigemptyset(&action.sa_mask);
    // A signal the caller chose to ignore stays ignored.
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    if (old.sa_handler != SIG_IGN)
      sigaction(signal, &action, nullptr);
  }
}

}  // namespace tatayoko::cli
