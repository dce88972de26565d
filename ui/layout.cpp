// Twips, the game's font and the font substitutions.
#include "ui/layout.h"

#include <QLabel>
#include <QPalette>
#include <QStringList>
#include <QtGlobal>
#include <cmath>

namespace tatayoko {

int Twips(int twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QRect& place, const LabelLook& look,
                  const QString& text) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setGeometry(place);
  label->setFont(look.font);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setWordWrap(look.wrap);
  label->setTextFormat(Qt::PlainText);
  label->setMargin(0);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, look.text);
  if (look.back)
    colours.setColor(QPalette::Window, *look.back);
  label->setPalette(colours);
  label->setAutoFillBackground(look.back.has_value());
  label->setText(text);
  return label;
}

QFont GameFont(double points, FontStyle style) {
  QFont font(kGameFontFace);
  font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
  font.setBold((style & kBold) != 0);
  font.setItalic((style & kItalic) != 0);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

void InstallFontSubstitutions() {
  // Monapo was drawn to the widths of the face the layouts were measured with, so texts
  // break and fit the same way; IPAPGothic is the common fallback on Debian systems.
  QFont::insertSubstitutions(kGameFontFace, {QStringLiteral("Monapo"), QStringLiteral("IPAPGothic"),
                                             QStringLiteral("IPA Pゴシック")});
}

}  // namespace tatayoko

// The pictures are compiled into the window library, and nothing refers to them by name, so
// a program linking that library would lose them without this reference.
static int InitGameResources() {
  Q_INIT_RESOURCE(assets);
  return 0;
}
Q_CONSTRUCTOR_FUNCTION(InitGameResources)
