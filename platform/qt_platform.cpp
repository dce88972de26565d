// Qt implementation of the platform layer.
#include "platform/qt_platform.h"

#include <canberra.h>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>

#include "platform/program_folder.h"

namespace tatayoko {

const QIcon& GameIcon() {
  static const QIcon icon = [] {
    QIcon made;
    made.addFile(QStringLiteral(":/icon16.png"), QSize(16, 16));
    made.addFile(QStringLiteral(":/icon32.png"), QSize(32, 32));
    return made;
  }();
  return icon;
}

QtPlatform::QtPlatform(BeepSound sound) : sound_(sound) {
  clock_.start();
}

QtPlatform::~QtPlatform() {
  if (canberra_ != nullptr)
    ca_context_destroy(canberra_);
}

double QtPlatform::Clock() {
  return static_cast<double>(clock_.nsecsElapsed()) / 1e9;
}

Platform::TimerId QtPlatform::StartTimer(double seconds, std::function<void()> onTimeout) {
  const TimerId id = nextTimer_++;
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  // Round up, so the timer never fires before the clock has reached the end of the wait.
  const double ms = std::ceil((seconds > 0 ? seconds : 0.0) * 1000.0);
  timer->setInterval(static_cast<int>(ms));
  connect(timer, &QTimer::timeout, this, [this, id, onTimeout = std::move(onTimeout)] {
    auto it = timers_.find(id);
    if (it == timers_.end())
      return;
    it->second->deleteLater();
    timers_.erase(it);
    onTimeout();
  });
  timers_.emplace(id, timer);
  timer->start();
  return id;
}

void QtPlatform::CancelTimer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end())
    return;
  it->second->stop();
  it->second->deleteLater();
  timers_.erase(it);
}

void QtPlatform::Beep() {
  ++beeps_;
  const double now = Clock();
  const double due = std::max(now, lastSoundDue_ + kBeepSpacing);
  if (due - now > kLongestBeepBacklog)
    return;
  lastSoundDue_ = due;
  if (due <= now) {
    Sound();
    return;
  }
  // Rounded up, so that the sound never comes sooner than the spacing allows.
  const int ms = static_cast<int>(std::ceil((due - now) * 1000.0));
  QTimer::singleShot(ms, Qt::PreciseTimer, this, [this] { Sound(); });
}

void QtPlatform::Sound() {
  if (sound_ == BeepSound::DesktopTheme && PlayThemeBell())
    return;
  QApplication::beep();
}

// Plays the theme's bell; false when there is no sound system or the theme has no bell, so
// that the caller rings the toolkit's bell instead.
bool QtPlatform::PlayThemeBell() {
  if (!canberraTried_) {
    canberraTried_ = true;
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS)
      return false;
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "タタヨコ", CA_PROP_APPLICATION_ID,
                            "tatayoko", nullptr);
    if (ca_context_open(context) != CA_SUCCESS) {
      ca_context_destroy(context);
      return false;
    }
    canberra_ = context;
  }
  if (canberra_ == nullptr)
    return false;
  // The sound is played on the library's own thread; the call returns at once.
  const int played = ca_context_play(canberra_, 0, CA_PROP_EVENT_ID, "bell-window-system",
                                     CA_PROP_EVENT_DESCRIPTION, "ビープ",
                                     CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
  if (played == CA_SUCCESS)
    return true;
  // No sound device or no bell in the theme: that will not change during the run, and every
  // further try would only repeat the sound system's complaints on standard error.
  ca_context_destroy(canberra_);
  canberra_ = nullptr;
  return false;
}

void QtPlatform::SeedRandom() {
  const auto now = std::chrono::system_clock::now().time_since_epoch().count();
  std::random_device device;
  std::seed_seq seed{static_cast<std::uint64_t>(now), static_cast<std::uint64_t>(device())};
  generator_.seed(seed);
}

double QtPlatform::NextFraction() {
  return static_cast<double>(generator_() >> 11) * 0x1.0p-53;  // 53 random bits, never 1
}

std::string QtPlatform::ProgramFolder() {
  return RunningProgramFolder();
}

void QtPlatform::FatalError(const std::string& message) {
  std::cerr << "tatayoko: " << message << std::endl;
  // Without a screen (the offscreen and minimal platforms) nobody could close the box.
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("タタヨコ"),
                    QString::fromStdString(message), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("FatalError"));
    box.setWindowIcon(GameIcon());
    box.exec();
  }
}

void QtPlatform::Quit() {
  QCoreApplication::exit(0);
}

}  // namespace tatayoko
