// A platform without a window: a clock that only moves when told to, timers that fire as it
// moves, random fractions from a seeded generator or a scripted list, and counters of beeps.
// The tests use it as a scripted fake; the command-line tool plays games on it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tatayoko {

class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(std::uint64_t seed = 1) : generator_(seed) {}

  double Clock() override { return now_; }
  TimerId StartTimer(double seconds, std::function<void()> onTimeout) override;
  void CancelTimer(TimerId id) override;
  void Beep() override { ++beeps_; }
  // A headless run stays reproducible: the seed is the one given to the constructor.
  void SeedRandom() override { ++seedCalls_; }
  double NextFraction() override;
  std::string ProgramFolder() override { return programFolder_; }
  void FatalError(const std::string& message) override { fatalErrors_.push_back(message); }
  void Quit() override { ++quitCalls_; }

  // Scripting: fractions returned before the generator is used again, in order.
  void ScriptFractions(std::initializer_list<double> fractions);
  void ScriptFraction(double fraction) { scripted_.push_back(fraction); }
  std::size_t ScriptedLeft() const { return scripted_.size(); }
  void SetProgramFolder(std::string folder) { programFolder_ = std::move(folder); }
  void SetClock(double now) { now_ = now; }

  // Moves the clock on by `seconds`, firing every timer that falls due on the way, in order.
  void Advance(double seconds);
  // Fires pending timers, moving the clock to each one's due time, until none is left or
  // `maxTimers` have fired. Returns the number fired.
  int RunTimers(int maxTimers = 1000000);
  std::size_t PendingTimers() const { return timers_.size(); }

  int beeps() const { return beeps_; }
  void ResetBeeps() { beeps_ = 0; }
  int draws() const { return draws_; }
  int seedCalls() const { return seedCalls_; }
  int quitCalls() const { return quitCalls_; }
  const std::vector<std::string>& fatalErrors() const { return fatalErrors_; }

 private:
  struct Timer {
    double due;
    std::function<void()> onTimeout;
  };
  bool FireNext(double limit);

  std::mt19937_64 generator_;
  std::deque<double> scripted_;
  std::map<TimerId, Timer> timers_;
  TimerId nextTimer_ = 1;
  double now_ = 0.0;
  int beeps_ = 0;
  int draws_ = 0;
  int seedCalls_ = 0;
  int quitCalls_ = 0;
  std::string programFolder_ = ".";
  std::vector<std::string> fatalErrors_;
};

}  // namespace tatayoko
