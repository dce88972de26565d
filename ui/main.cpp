// The program: reads the board file beside itself and opens the main window.
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <utility>
#include <vector>

#include "game/settings.h"
#include "platform/display_check.h"
#include "platform/qt_platform.h"
#include "ui/form1.h"
#include "ui/layout.h"

namespace {

// The check below cannot see everything: the display may go away after it, or the toolkit
// may lack the plugin it was asked for. While the application object connects, the
// toolkit's messages are held back, and its fatal one becomes the same single line.
QtMessageHandler toolkitHandler = nullptr;
bool connecting = true;
std::vector<std::pair<QtMsgType, QString>> heldBack;

void WhileConnecting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (!connecting) {
    toolkitHandler(type, context, text);
    return;
  }
  if (type == QtFatalMsg) {
    const QString reason =
        heldBack.empty() ? text.section(QLatin1Char('\n'), 0, 0) : heldBack.front().second;
    std::cerr << tatayoko::NoDisplayMessage(reason.toStdString()) << std::endl;
    std::_Exit(1);
  }
  heldBack.emplace_back(type, text);
}

void StopHoldingBack() {
  connecting = false;
  for (const auto& [type, text] : heldBack)
    toolkitHandler(type, QMessageLogContext(), text);
  heldBack.clear();
}

}  // namespace

int main(int argc, char* argv[]) {
  // Without a display Qt would abort; say what is wrong instead.
  if (const auto problem = tatayoko::DisplayProblem(tatayoko::CurrentDisplaySetting(argc, argv),
                                                    tatayoko::SystemDisplayProbes())) {
    std::cerr << tatayoko::NoDisplayMessage(*problem) << std::endl;
    return 1;
  }
  toolkitHandler = qInstallMessageHandler(WhileConnecting);
  QApplication app(argc, argv);
  StopHoldingBack();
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
