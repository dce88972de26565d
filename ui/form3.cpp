/*
 * Builds the whole rules dialog in its constructor: two headings, an example picture and three
 * text boxes filled from the constants below. The window keeps no state of its own and hands
 * nothing back. Control matters only when it closes: the close box reaches closeEvent, which ends
 * the dialog itself because reject is empty.
 */
#include "ui/form3.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>

#include "ui/layout.h"
#include "ui/window_placement.h"

namespace tatayoko {

namespace {

const QColor kBackground{0xFF, 0xFF, 0xC0};

// Every line, the last one too, ends in a carriage return and line feed.
const char16_t kText1[] =
    u"・２人対戦ゲーム。交互にドミノを置いていく。\r\n"
    u"・あいているマス目に、先手はタテに、後手はヨコに置く。\r\n"
    u"・自分の番になってドミノが置けなくなった人が負けとなる。\r\n";
const char16_t kText2[] =
    u"①チップを１～２枚先に置いてからプレーする。\r\n"
    u"②先手、後手両方ともタテヨコどちらにも置ける。\r\n";
const char16_t kText3[] =
    u"（例）タテが７手目を\r\n"
    u"\u3000\u3000\u3000置いたところで、\r\n"
    u"\u3000\u3000\u3000ヨコは置くことが\r\n"
    u"\u3000\u3000\u3000できなくなって\r\n"
    u"\u3000\u3000\u3000おり、タテの勝ち！\r\n";

// An editable box without border or scroll bars; what the user types is lost with the window.
QPlainTextEdit* AddText(QWidget* parent, const char* name, const char16_t* text,
                        const QRect& geometry, const QFont& font) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(geometry);
  edit->setFont(font);
  edit->setFrameShape(QFrame::NoFrame);
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Otherwise Tab would type a tab character into the box, and the tab order set by the
  // constructor could not be followed.
  edit->setTabChangesFocus(true);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, kBackground);
  palette.setColor(QPalette::Text, Qt::black);
  edit->setPalette(palette);
  edit->document()->setDocumentMargin(1);
  // The closing line break leaves an empty paragraph at the end: kText1 becomes four paragraphs,
  // three of them with text.
  edit->setPlainText(QString::fromUtf16(text));
  return edit;
}

}  // namespace

Form3::Form3(QWidget* mainWindow) : QDialog(mainWindow) {
  setObjectName(QStringLiteral("Form3"));
  SetUpSecondaryWindow(this, QStringLiteral("ルールの説明"), 8535, 7410, kBackground);

  MakeLabel(this, QStringLiteral("Label1"), TwipsRect(240, 360, 2895, 615),
            {GameFont(24, kBold), QColor(0xFF, 0x00, 0x00), kBackground},
            QStringLiteral("タタヨコ"));
  // Wider than the window: its right end is cut off by the window's edge.
  QPlainTextEdit* text1 =
      AddText(this, "Text1", kText1, TwipsRect(240, 1080, 9135, 1095), GameFont(15.75, kBold));

  auto* image1 = new QLabel(this);
  image1->setObjectName(QStringLiteral("Image1"));
  image1->setGeometry(TwipsRect(720, 2160, 3645, 3645));
  image1->setPixmap(QPixmap(QStringLiteral(":/rules_example.jpg")));
  // Stretches the picture to the label, 3645 / 15 = 243 pixels each way, whatever its own size.
  image1->setScaledContents(true);

  QPlainTextEdit* text3 =
      AddText(this, "Text3", kText3, TwipsRect(4680, 3240, 3135, 1575), GameFont(14.25, kBold));
  MakeLabel(this, QStringLiteral("Label2"), TwipsRect(360, 6000, 2175, 375),
            {GameFont(15.75, kBoldItalic), QColor(0xFF, 0x80, 0x00), kBackground},
            QStringLiteral("拡張ルール"));
  QPlainTextEdit* text2 =
      AddText(this, "Text2", kText2, TwipsRect(240, 6480, 7935, 735), GameFont(15.75, kBold));

  // The boxes are made in the order text1, text3, text2, which Qt would keep as the tab order;
  // these calls put text2 before text3.
  setTabOrder(text1, text2);
  setTabOrder(text2, text3);
  text1->setFocus();

  PlaceSecondaryWindow(this, mainWindow);
}

void Form3::reject() {}

void Form3::closeEvent(QCloseEvent* event) {
  // QDialog's own closeEvent goes through reject(), which is empty here, and would leave the
  // window open; done() ends it directly.
  done(QDialog::Rejected);
  event->accept();
}

}  // namespace tatayoko
