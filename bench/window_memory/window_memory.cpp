// Opens the version window a thousand times over the main window, as its menu item does, and
// prints the resident memory of the process after the first ten openings and after the last,
// with the growth per opening. A window that gives back what it took keeps the growth near 0.
// Run it under X (xvfb-run) to see what the windowing system keeps; offscreen works too.
//   bench_window_memory [OPENINGS]
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "game/settings.h"
#include "platform/qt_platform.h"
#include "ui/form1.h"
#include "ui/form4.h"
#include "ui/layout.h"

namespace {

long ResidentKilobytes() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(statm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One opening: the window is made, shown modally until its close box is used, and discarded.
void OpenVersionWindow(QWidget* mainWindow) {
  tatayoko::Form4 window(mainWindow);
  QTimer::singleShot(0, &window, [&window] {
    QApplication::processEvents();
    window.close();
  });
  window.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  const int openings = argc > 1 ? std::atoi(argv[1]) : 1000;
  QApplication app(argc, argv);
  tatayoko::InstallFontSubstitutions();
  tatayoko::QtPlatform platform;
  tatayoko::Settings settings;
  tatayoko::Form1 form(settings, platform);
  if (!form.Load())
    return 1;
  form.show();
  QApplication::processEvents();

  constexpr int kWarmUp = 10;
  for (int n = 0; n < kWarmUp; ++n)
    OpenVersionWindow(&form);
  const long before = ResidentKilobytes();
  for (int n = kWarmUp; n < openings; ++n)
    OpenVersionWindow(&form);
  const long after = ResidentKilobytes();
  std::printf(
      "platform %s: resident %ld KB after %d openings, %ld KB after %d: %.2f KB per opening\n",
      qPrintable(QGuiApplication::platformName()), before, kWarmUp, after, openings,
      static_cast<double>(after - before) / (openings - kWarmUp));
  return 0;
}
