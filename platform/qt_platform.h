// The platform on Qt: a monotonic clock, single-shot timers on the event loop, the system
// beep (the desktop's sound theme, or the toolkit's bell), a clock-seeded generator, the
// program's folder and the fatal error box.
#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QTimer>
#include <map>
#include <random>

struct ca_context;

#include "platform/platform.h"

namespace tatayoko {

// The program's icon at 16 and 32 pixels, made once and shared by every window: an icon made
// afresh for each window that opens costs memory that is never given back.
const QIcon& GameIcon();

class QtPlatform : public QObject, public Platform {
 public:
  // Where a beep is heard. The desktop's sound theme plays the "bell-window-system" event
  // through libcanberra, which the desktops honour also where the toolkit's bell is silent
  // (the Wayland plugin has no bell at all); the toolkit's bell stands in when the theme
  // cannot be played. ToolkitBell uses only the toolkit's bell, an X bell on X servers.
  enum class BeepSound { DesktopTheme, ToolkitBell };

  // Beeps closer together than this are heard as one, so a beep that follows another
  // sooner waits for its turn on a single-shot timer; Beep() itself never waits.
  static constexpr double kBeepSpacing = 0.2;
  // A burst of beeps trails its cause by at most this long; calls beyond it make no sound.
  static constexpr double kLongestBeepBacklog = 1.0;

  explicit QtPlatform(BeepSound sound = BeepSound::DesktopTheme);
  ~QtPlatform() override;

  double Clock() override;
  TimerId StartTimer(double seconds, std::function<void()> onTimeout) override;
  void CancelTimer(TimerId id) override;
  void Beep() override;
  void SeedRandom() override;
  double NextFraction() override;
  std::string ProgramFolder() override;
  void FatalError(const std::string& message) override;
  void Quit() override;

  // Calls of Beep(), whether or not their sound has been made yet.
  int beeps() const { return beeps_; }

 protected:
  // Makes one short sound now.
  virtual void Sound();

 private:
  bool PlayThemeBell();

  QElapsedTimer clock_;
  std::mt19937_64 generator_;
  std::map<TimerId, QTimer*> timers_;
  TimerId nextTimer_ = 1;
  int beeps_ = 0;
  BeepSound sound_;
  ca_context* canberra_ = nullptr;
  bool canberraTried_ = false;
  // The clock when the latest sound, made or waiting, is due; the next may follow only
  // kBeepSpacing later.
  double lastSoundDue_ = -1.0e9;
};

}  // namespace tatayoko
