// Headless platform: a discrete-event clock with single-shot timers.
#include "platform/headless_platform.h"

#include <limits>

namespace tatayoko {

// Advance and RunTimers both drive FireNext, which moves the clock to the earliest due timer and
// then runs its callback. Timers that a callback starts or cancels count from the next pass of
// those loops. Fractions come from the scripted queue until it is empty, then from the generator.
Platform::TimerId HeadlessPlatform::StartTimer(double seconds, std::function<void()> onTimeout) {
  const TimerId id = nextTimer_++;
  timers_.emplace(id, Timer{now_ + (seconds > 0 ? seconds : 0.0), std::move(onTimeout)});
  return id;
}

void HeadlessPlatform::CancelTimer(TimerId id) {
  timers_.erase(id);
}

double HeadlessPlatform::NextFraction() {
  ++draws_;
  if (!scripted_.empty()) {
    const double r = scripted_.front();
    scripted_.pop_front();
    return r;
  }
  return static_cast<double>(generator_() >> 11) * 0x1.0p-53;  // 53 random bits, never 1
}

void HeadlessPlatform::ScriptFractions(std::initializer_list<double> fractions) {
  scripted_.insert(scripted_.end(), fractions.begin(), fractions.end());
}

// Fires the earliest timer due at or before `limit` (ties in the order they were started).
bool HeadlessPlatform::FireNext(double limit) {
  auto next = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    // Ids rise and the map runs in id order, so the strict < settles ties.
    if (it->second.due <= limit && (next == timers_.end() || it->second.due < next->second.due)) {
      next = it;
    }
  }
  if (next == timers_.end())
    return false;
  // An overdue timer must not turn the clock back.
  if (next->second.due > now_)
    now_ = next->second.due;
  // Moved out and erased first, because the callback may itself change timers_.
  auto onTimeout = std::move(next->second.onTimeout);
  timers_.erase(next);
  onTimeout();
  return true;
}

void HeadlessPlatform::Advance(double seconds) {
  // Fixed before any callback runs: from 10, Advance(5) ends at 15.
  const double target = now_ + seconds;
  while (FireNext(target)) {
  }
  now_ = target;
}

int HeadlessPlatform::RunTimers(int maxTimers) {
  int fired = 0;
  while (fired < maxTimers && FireNext(std::numeric_limits<double>::infinity()))
    ++fired;
  return fired;
}

}  // namespace tatayoko
