// The platform on Qt: a monotonic clock, single-shot timers on the event loop, the system
// beep, a clock-seeded generator, the program's folder and the fatal error box.
#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QTimer>
#include <map>
#include <random>

#include "platform/platform.h"

namespace tatayoko {

// The program's icon at 16 and 32 pixels, made once and shared by every window: an icon made
// afresh for each window that opens costs memory that is never given back.
const QIcon& GameIcon();

class QtPlatform : public QObject, public Platform {
 public:
  QtPlatform();

  double Clock() override;
  TimerId StartTimer(double seconds, std::function<void()> onTimeout) override;
  void CancelTimer(TimerId id) override;
  void Beep() override;
  void SeedRandom() override;
  double NextFraction() override;
  std::string ProgramFolder() override;
  void FatalError(const std::string& message) override;
  void Quit() override;

  int beeps() const { return beeps_; }

 private:
  QElapsedTimer clock_;
  std::mt19937_64 generator_;
  std::map<TimerId, QTimer*> timers_;
  TimerId nextTimer_ = 1;
  int beeps_ = 0;
};

}  // namespace tatayoko
