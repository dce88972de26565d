// Qt implementation of the platform layer.
#include "platform/qt_platform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <chrono>
#include <cmath>
#include <iostream>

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

QtPlatform::QtPlatform() {
  clock_.start();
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
  QApplication::beep();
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
  // Read from /proc/self/exe on Linux, so symbolic links to the program are resolved.
  return QCoreApplication::applicationDirPath().toStdString();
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
