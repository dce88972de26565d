/*
 * Builds the version dialog from three centred labels on a light green ground; it keeps no state,
 * and closeEvent is its way out.
 */
#include "ui/form4.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPalette>

#include "ui/layout.h"
#include "ui/window_placement.h"

namespace tatayoko {

namespace {

// Transparent, in the default black, whatever palette the window system brings.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                 double points) {
  // With no background colour the label stays unfilled and the window's green shows through. A
  // size of 24 points becomes 24 * 96 / 72 = 32 pixels.
  return MakeLabel(parent, QString::fromLatin1(name), geometry,
                   {GameFont(points, kBold), Qt::black, std::nullopt, false}, text);
}

}  // namespace

Form4::Form4(QWidget* mainWindow) : QDialog(mainWindow) {
  setObjectName(QStringLiteral("Form4"));
  SetUpSecondaryWindow(this, QStringLiteral("バージョン情報"), 5610, 2640,
                       QColor(0xC0, 0xFF, 0xC0));
  AddLabel(this, "Label1", QStringLiteral("タタヨコVer1.5"), TwipsRect(240, 240, 5055, 495), 24);
  AddLabel(this, "Label2", QStringLiteral("2026年11月～2026年12月"),
           TwipsRect(240, 1080, 5175, 495), 20.25);
  AddLabel(this, "Label3", QStringLiteral("タタヨコ開発チーム"), TwipsRect(240, 1800, 5055, 495),
           20.25);
  PlaceSecondaryWindow(this, mainWindow);
}

void Form4::reject() {}

void Form4::closeEvent(QCloseEvent* event) {
  // Closing must not rely on reject(), which does nothing here, so the dialog is ended directly.
  done(QDialog::Rejected);
  event->accept();
}

}  // namespace tatayoko
