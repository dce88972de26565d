// Where a secondary window opens, and the frame that all secondary windows share.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

class QDialog;
class QWidget;

namespace tatayoko {

// The top-left corner, in pixels, of a secondary window's outer frame: a tenth of the main
// window's outer width and height inside the main window's top-left corner. The arithmetic runs
// in twips (15 to a pixel) with the division dropping the remainder, so a frame whose width is not
// a multiple of ten twips lands on the same pixel as it always has.
QPoint SecondaryWindowTopLeft(const QRect& mainFrame);

// Moves the dialog's outer frame to SecondaryWindowTopLeft of the main window's outer frame; a
// dialog without a main window stays where the window system puts it.
void PlaceSecondaryWindow(QWidget* dialog, const QWidget* mainWindow);

// The common frame of the settings, rules and version windows: caption, the program's icon, a
// close box without minimise or maximise buttons, a fixed client area given in twips, the
// background colour, and modality.
void SetUpSecondaryWindow(QDialog* dialog, const QString& caption, int clientWidthTwips,
                          int clientHeightTwips, const QColor& background);

}  // namespace tatayoko
