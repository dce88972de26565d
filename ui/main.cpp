// The program: reads the board file beside itself and opens the main window.
#include <QApplication>
#include <iostream>

#include "game/settings.h"
#include "platform/display_check.h"
#include "platform/qt_platform.h"
#include "ui/form1.h"
#include "ui/layout.h"

int main(int argc, char* argv[]) {
  // Without a display Qt would abort; say what is wrong instead.
  if (const auto problem = tatayoko::DisplayProblem(tatayoko::CurrentDisplaySetting(argc, argv),
                                                    tatayoko::SystemDisplayProbes())) {
    std::cerr << tatayoko::NoDisplayMessage(*problem) << std::endl;
    return 1;
  }
  QApplication app(argc, argv);
  tatayoko::InstallFontSubstitutions();
  tatayoko::QtPlatform platform;
  tatayoko::Settings settings;
  tatayoko::Form1 form(settings, platform);
  // An unreadable board file has been reported by now; no window opens.
  if (!form.Load())
    return 1;
  form.showMaximized();
  return app.exec();
}
