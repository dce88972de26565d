// Shared by every window: the layouts are given in twips of a 96 dots-per-inch screen and
// all texts use one face, whatever fonts the system has.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <optional>

class QLabel;
class QWidget;

namespace tatayoko {

inline constexpr int kTwipsPerPixel = 15;

// The face every window asks for; InstallFontSubstitutions() maps it to installed faces.
inline const QString kGameFontFace = QStringLiteral("ＭＳ Ｐゴシック");

// The green behind the main window and its board.
inline const QColor kWindowGreen{0x00, 0x80, 0x00};

// Twips to pixels, rounded to the nearest pixel.
int Twips(int twips);

// A rectangle given in twips (left, top, width, height), in pixels.
QRect TwipsRect(int left, int top, int width, int height);

enum FontStyle : int { kRegular = 0, kBold = 1, kItalic = 2, kBoldItalic = kBold | kItalic };

// The game's face at `points` (fractions allowed, e.g. 27.75). The size is set in pixels,
// points * 96 / 72, so that the text fits the twips layout on a screen of any resolution.
QFont GameFont(double points, FontStyle style = kRegular);

// How a label looks: its font, the colour of its text, the colour that fills its background
// (none: the window shows through) and whether a text too wide for it breaks into lines.
struct LabelLook {
  QFont font;
  QColor text{0x00, 0x00, 0x00};
  std::optional<QColor> back;
  bool wrap = false;
};

// The one way every window makes a label: named `name`, at `place`, its plain text centred
// from the top without a margin.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QRect& place, const LabelLook& look,
                  const QString& text = {});

// Maps kGameFontFace to the Japanese proportional gothic faces that the system may have,
// the closest in widths first. Call once, after the application object exists.
void InstallFontSubstitutions();

}  // namespace tatayoko
