/*
 * Offsets a secondary window from the main window's frame and gives dialogs their shared look,
 * working in twips and converting to pixels only when handing values to Qt.
 */
#include "ui/window_placement.h"

#include <QDialog>
#include <QPalette>
#include <QWidget>

#include "platform/qt_platform.h"
#include "ui/layout.h"

namespace tatayoko {

QPoint SecondaryWindowTopLeft(const QRect& mainFrame) {
  // Multiplying before dividing keeps the fraction: x 100 and width 805 at 15 twips give 1500 +
  // 12075 / 10 = 2707 twips.
  const int left = mainFrame.x() * kTwipsPerPixel + mainFrame.width() * kTwipsPerPixel / 10;
  const int top = mainFrame.y() * kTwipsPerPixel + mainFrame.height() * kTwipsPerPixel / 10;
  return {Twips(left), Twips(top)};
}

void PlaceSecondaryWindow(QWidget* dialog, const QWidget* mainWindow) {
  // Only the main window may be null; dialog is dereferenced unchecked.
  if (mainWindow == nullptr) {
    return;
  }
  // For a top-level window, move() positions the outer frame, as the rule asks.
  dialog->move(SecondaryWindowTopLeft(mainWindow->frameGeometry()));
}

void SetUpSecondaryWindow(QDialog* dialog, const QString& caption, int clientWidthTwips,
                          int clientHeightTwips, const QColor& background) {
  dialog->setWindowTitle(caption);
  // CustomizeWindowHint drops the default title bar hints, so each wanted one is listed. Qt hides
  // a visible window when its flags change, so call this before showing the dialog.
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  dialog->setWindowIcon(GameIcon());
  dialog->setFixedSize(Twips(clientWidthTwips), Twips(clientHeightTwips));
  QPalette palette = dialog->palette();
  palette.setColor(QPalette::Window, background);
  dialog->setPalette(palette);
  dialog->setAutoFillBackground(true);
  dialog->setModal(true);
}

}  // namespace tatayoko
