// Opens the real main window, lets two computers play a 9 by 9 board with the real one-second
// pause, and prints the processor time the process used divided by the wall time the game took.
// Between moves the window should sleep, so the figure stays far below 1.
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>

#include "game/settings.h"
#include "platform/qt_platform.h"
#include "ui/form1.h"
#include "ui/layout.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tatayoko::InstallFontSubstitutions();
  tatayoko::QtPlatform platform;
  tatayoko::Settings settings;
  tatayoko::Form1 form(settings, platform);
  if (!form.Load())
    return 1;

  tatayoko::Game& game = form.GetGame();
  int board = 0;
  for (int b = 1; b <= game.Library().BoardCount && board == 0; ++b) {
    if (game.Library().BoardWidths[b] == 9 && game.Library().BoardHeights[b] == 9)
      board = b;
  }
  if (board == 0) {
    std::fprintf(stderr, "bench_window_cpu: BANDATA.txt has no 9 by 9 board\n");
    return 1;
  }
  form.findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(board);
  settings.PlayerKind = {0, tatayoko::kComputer, tatayoko::kComputer};
  form.show();

  QElapsedTimer wall;
  double cpuAtStart = 0;
  QTimer watch;
  watch.setInterval(250);
  QObject::connect(&watch, &QTimer::timeout, &app, [&] {
    if (!game.Playing())
      app.quit();
  });
  QTimer::singleShot(0, &app, [&] {
    cpuAtStart = CpuSeconds();
    wall.start();
    form.findChild<QAction*>(QStringLiteral("メニュースタート"))->trigger();
    watch.start();
  });
  app.exec();

  const double cpu = CpuSeconds() - cpuAtStart;
  const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
  const auto& state = game.State();
  std::printf("board %d: %d moves, winner seat %d, %.1f s wall, %.3f s cpu\n", board, state.MoveNo,
              state.Winner, seconds, cpu);
  std::printf("cpu/wall %.5f\n", cpu / seconds);
  return 0;
}
