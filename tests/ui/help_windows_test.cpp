// The rules and version windows: texts, looks and keyboard of every control, and that nothing
// typed into them survives the window.
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

#include "ui/form3.h"
#include "ui/form4.h"
#include "ui/layout.h"

using tatayoko::Form3;
using tatayoko::Form4;

namespace {

// Builds the two dialogs directly, with no parent window, and inspects them from outside by
// looking up child widgets by object name. Child fetches a control or aborts, CheckFrame holds the
// expectations both dialogs share, and the slots compare the rest with tables of expected values.
// Each slot makes its own windows, so none depends on widgets left by another; what they share is
// the setup in initTestCase. The focus and closing slots also need a platform on which a window
// can become active.
const QString kCrLf = QStringLiteral("\r\n");

// The texts as the windows hold them: every line, the last one too, ends in CR LF.
const QString kText1 =
    QStringLiteral("・２人対戦ゲーム。交互にドミノを置いていく。") + kCrLf +
    QStringLiteral("・あいているマス目に、先手はタテに、後手はヨコに置く。") + kCrLf +
    QStringLiteral("・自分の番になってドミノが置けなくなった人が負けとなる。") + kCrLf;
const QString kText2 = QStringLiteral("①チップを１～２枚先に置いてからプレーする。") + kCrLf +
                       QStringLiteral("②先手、後手両方ともタテヨコどちらにも置ける。") + kCrLf;
// U+3000 is the full-width space. Written as an escape, the three-character indent stays visible
// and cannot be confused with ASCII spaces, which would fail the comparison.
const QString kText3 = QStringLiteral("（例）タテが７手目を") + kCrLf +
                       QStringLiteral("\u3000\u3000\u3000置いたところで、") + kCrLf +
                       QStringLiteral("\u3000\u3000\u3000ヨコは置くことが") + kCrLf +
                       QStringLiteral("\u3000\u3000\u3000できなくなって") + kCrLf +
                       QStringLiteral("\u3000\u3000\u3000おり、タテの勝ち！") + kCrLf;

// A text box keeps a line break as a block boundary, so a CR LF reads back as one line feed.
QString AsShown(QString text) {
  return text.replace(kCrLf, QStringLiteral("\n"));
}

// Searches all descendants, matching both object name and type. A miss ends the whole test program
// through qFatal, so callers use the result without a null check.
template <typename T>
T* Child(QWidget& window, const char* name) {
  auto* child = window.findChild<T*>(QString::fromLatin1(name));
  if (child == nullptr) {
    qFatal("%s has no %s", qPrintable(window.objectName()), name);
  }
  return child;
}

// QCOMPARE and QVERIFY return only from the function they stand in. A mismatch here skips the
// remaining frame checks, but the calling slot runs on and is still reported as failed.
void CheckFrame(QDialog& window, const QString& caption, QSize client, QColor background) {
  QCOMPARE(window.windowTitle(), caption);
  QCOMPARE(window.size(), client);
  // Minimum and maximum both equal to the size mean that the user cannot resize the window.
  QCOMPARE(window.minimumSize(), client);
  QCOMPARE(window.maximumSize(), client);
  QVERIFY(window.isModal());
  QVERIFY(!window.windowIcon().isNull());
  QVERIFY(!window.windowIcon().pixmap(16, 16).isNull());
  QVERIFY(!window.windowIcon().pixmap(32, 32).isNull());
  const Qt::WindowFlags flags = window.windowFlags();
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  QCOMPARE(window.palette().color(QPalette::Window), background);
  QVERIFY(window.autoFillBackground());
}

}  // namespace

class HelpWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The macro declares a global function, so it must be used outside any namespace. It registers
    // the resources explicitly, which is needed when they are linked in from a static library.
    Q_INIT_RESOURCE(assets);
    tatayoko::InstallFontSubstitutions();
  }

  void rulesWindowLayout() {
    Form3 window(nullptr);
    CheckFrame(window, QStringLiteral("ルールの説明"), {569, 494}, QColor(0xFF, 0xFF, 0xC0));

    struct Label {
      const char* name;
      QString text;
      QRect rect;
      int pixels;
      bool italic;
      QColor colour;
    };
    const Label labels[] = {
        {"Label1", QStringLiteral("タタヨコ"), {16, 24, 193, 41}, 32, false, QColor(0xFF, 0, 0)},
        {"Label2",
         QStringLiteral("拡張ルール"),
         {24, 400, 145, 25},
         21,
         true,
         QColor(0xFF, 0x80, 0)},
    };
    for (const Label& expected : labels) {
      auto* label = Child<QLabel>(window, expected.name);
      QCOMPARE(label->text(), expected.text);
      QCOMPARE(label->geometry(), expected.rect);
      // family() returns the family that was asked for, not the substitute used for drawing, so
      // this holds on a machine without the font.
      QCOMPARE(label->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
      QCOMPARE(label->font().pixelSize(), expected.pixels);
      QVERIFY(label->font().bold());
      QCOMPARE(label->font().italic(), expected.italic);
      QVERIFY(label->alignment() & Qt::AlignHCenter);
      QCOMPARE(label->palette().color(QPalette::WindowText), expected.colour);
      QCOMPARE(label->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xC0));
    }

    struct Text {
      const char* name;
      QString text;
      QRect rect;
      int pixels;
    };
    // Text1 starts at x 16 and is 609 wide, so its right() is 16 + 609 - 1 = 624 in a window only
    // 569 wide.
    const Text texts[] = {
        {"Text1", kText1, {16, 72, 609, 73}, 21},
        {"Text2", kText2, {16, 432, 529, 49}, 21},
        {"Text3", kText3, {312, 216, 209, 105}, 19},
    };
    for (const Text& expected : texts) {
      auto* text = Child<QPlainTextEdit>(window, expected.name);
      QCOMPARE(text->toPlainText(), AsShown(expected.text));
      QCOMPARE(text->geometry(), expected.rect);
      QCOMPARE(text->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
      QCOMPARE(text->font().pixelSize(), expected.pixels);
      QVERIFY(text->font().bold());
      QVERIFY(!text->isReadOnly());
      QCOMPARE(text->frameShape(), QFrame::NoFrame);
      QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
      QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
      QCOMPARE(text->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
    }
    // The first text box reaches past the window's right edge.
    QVERIFY(Child<QPlainTextEdit>(window, "Text1")->geometry().right() >= window.width());

    auto* image = Child<QLabel>(window, "Image1");
    QCOMPARE(image->geometry(), QRect(48, 144, 243, 243));
    QVERIFY(image->hasScaledContents());
    // pixmap() returns the source picture, 307 pixels square, not the copy scaled down to the
    // label's 243.
    QCOMPARE(image->pixmap().size(), QSize(307, 307));
  }

  void rulesWindowFocus() {
    Form3 window(nullptr);
    window.show();
    window.activateWindow();
    // focusWidget() is null while no window of the program is active, so the focus checks must
    // wait for this.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), Child<QPlainTextEdit>(window, "Text1"));
    // Tab leaves a box rather than typing into it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Child<QPlainTextEdit>(window, "Text2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Child<QPlainTextEdit>(window, "Text3"));
    // Text2 had the focus when the second Tab was pressed, so an inserted tab character would show
    // up here.
    QCOMPARE(Child<QPlainTextEdit>(window, "Text2")->toPlainText(), AsShown(kText2));
  }

  void typedTextIsGoneAtTheNextOpening() {
    {
      // The inner block destroys this window before the next one is built, so the second has to
      // get its texts from its own construction.
      Form3 window(nullptr);
      window.show();
      auto* text1 = Child<QPlainTextEdit>(window, "Text1");
      auto* text3 = Child<QPlainTextEdit>(window, "Text3");
      text1->setFocus();
      // A fresh box has its cursor at the start, so the letters land in front of the text: "abc"
      // and then all of kText1.
      QTest::keyClicks(text1, QStringLiteral("abc"));
      QTest::keyClick(text3, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(text3, Qt::Key_Delete);
      QCOMPARE(text1->toPlainText(), QStringLiteral("abc") + AsShown(kText1));
      QCOMPARE(text3->toPlainText(), QString());
      QVERIFY(window.close());
    }
    Form3 again(nullptr);
    QCOMPARE(Child<QPlainTextEdit>(again, "Text1")->toPlainText(), AsShown(kText1));
    QCOMPARE(Child<QPlainTextEdit>(again, "Text3")->toPlainText(), AsShown(kText3));
  }

  void versionWindowLayout() {
    Form4 window(nullptr);
    CheckFrame(window, QStringLiteral("バージョン情報"), {374, 176}, QColor(0xC0, 0xFF, 0xC0));
    struct Label {
      const char* name;
      QString text;
      QRect rect;
      int pixels;
    };
    // Unlike the rules window's labels, these all share one colour and none is checked for
    // italics, so the table has no columns for them.
    const Label labels[] = {
        {"Label1", QStringLiteral("タタヨコVer1.5"), {16, 16, 337, 33}, 32},
        {"Label2", QStringLiteral("2026年11月～2026年12月"), {16, 72, 345, 33}, 27},
        {"Label3", QStringLiteral("タタヨコ開発チーム"), {16, 120, 337, 33}, 27},
    };
    for (const Label& expected : labels) {
      auto* label = Child<QLabel>(window, expected.name);
      QCOMPARE(label->text(), expected.text);
      QCOMPARE(label->geometry(), expected.rect);
      QCOMPARE(label->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
      QCOMPARE(label->font().pixelSize(), expected.pixels);
      QVERIFY(label->font().bold());
      QVERIFY(label->alignment() & Qt::AlignHCenter);
      QVERIFY(!label->autoFillBackground());
      QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
      // The whole text fits on the label's one line.
      QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    }
    // findChildren searches all levels, so a fourth label anywhere in the window fails here even
    // though the table does not name it.
    QCOMPARE(window.findChildren<QLabel*>().size(), 3);
  }

  // Escape and Enter leave both windows open; the close box closes them.
  void onlyTheCloseBoxCloses() {
    Form3 rules(nullptr);
    Form4 version(nullptr);
    // The casts give both pointers one type, which the braced list needs. Each window is closed
    // before the next is shown, because an open modal window would block input to the other.
    for (QDialog* window : {static_cast<QDialog*>(&rules), static_cast<QDialog*>(&version)}) {
      window->show();
      window->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(window));
      // A plain QDialog rejects itself on Escape, and Return clicks its default button if it has
      // one. Visibility is checked after both keys, so either one closing the window fails the
      // test.
      QTest::keyClick(window, Qt::Key_Escape);
      QTest::keyClick(window, Qt::Key_Return);
      QVERIFY(window->isVisible());
      // close() sends the same close event as the title bar's button and returns false if the
      // window refuses it.
      QVERIFY(window->close());
      QVERIFY(!window->isVisible());
    }
  }
};

// Creates the QApplication that widgets need and runs the private slots in order of declaration.
// The .moc include below supplies the meta-object code for a Q_OBJECT class declared in a source
// file.
QTEST_MAIN(HelpWindowsTest)
#include "help_windows_test.moc"
