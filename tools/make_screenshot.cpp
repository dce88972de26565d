// Takes the picture of the main window that the AppStream metainfo shows: the real window,
// drawn on the offscreen platform, with the first board and a few dominoes laid by two
// persons with move numbers shown.
//
//   make_screenshot FILE.png            writes the picture
//   make_screenshot --check FILE.png    draws it in memory and compares it with the file
//                                       (exit status 1 on a difference)
//
// The board file is read from beside the program, as the game does. The moves are fixed, so
// running it again with the same fonts gives the same picture.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QString>
#include <cstdio>

#include "game/settings.h"
#include "platform/qt_platform.h"
#include "ui/form1.h"
#include "ui/layout.h"

namespace {

// Slots of the moves laid, in turn: vertical dominoes for the first player (slots 72 and up),
// horizontal ones for the second.
constexpr int kMoves[] = {80, 19, 90, 3, 100, 36};

bool Click(tatayoko::Form1& form, int slot) {
  auto* target = form.findChild<QWidget*>(QStringLiteral("Image2(%1)").arg(slot));
  if (target == nullptr)
    return false;
  const QPointF centre = QRectF(target->rect()).center();
  const QPointF global = target->mapToGlobal(centre);
  QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
  QApplication::processEvents();
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList words = QApplication::arguments().mid(1);
  const bool check = !words.isEmpty() && words.front() == QStringLiteral("--check");
  if (words.size() != (check ? 2 : 1)) {
    std::fprintf(stderr, "usage: make_screenshot [--check] FILE.png\n");
    return 2;
  }
  const QString file = words.back();

  tatayoko::InstallFontSubstitutions();
  tatayoko::QtPlatform platform;
  tatayoko::Settings settings;
  tatayoko::Form1 form(settings, platform);
  if (!form.Load())
    return 1;
  // What the settings dialog would set; loading has put the defaults in place.
  settings.PlayerKind = {0, tatayoko::kPerson, tatayoko::kPerson};
  settings.ShowOrder = 1;
  form.show();
  QApplication::processEvents();
  auto* start = form.findChild<QAction*>(QStringLiteral("メニュースタート"));
  if (start == nullptr) {
    std::fprintf(stderr, "make_screenshot: the start menu item is missing\n");
    return 1;
  }
  start->trigger();
  QApplication::processEvents();
  for (const int slot : kMoves) {
    if (!Click(form, slot)) {
      std::fprintf(stderr, "make_screenshot: slot %d is missing\n", slot);
      return 1;
    }
  }
  const QImage picture = form.grab().toImage().convertToFormat(QImage::Format_RGB32);

  if (!check) {
    if (!picture.save(file, "PNG")) {
      std::fprintf(stderr, "make_screenshot: cannot write %s\n", qPrintable(file));
      return 1;
    }
    return 0;
  }
  const QImage committed = QImage(file).convertToFormat(QImage::Format_RGB32);
  if (committed.isNull()) {
    std::fprintf(stderr, "make_screenshot: cannot read %s\n", qPrintable(file));
    return 1;
  }
  if (committed != picture) {
    std::fprintf(stderr, "make_screenshot: %s differs from the window as it is drawn now\n",
                 qPrintable(file));
    return 1;
  }
  return 0;
}
