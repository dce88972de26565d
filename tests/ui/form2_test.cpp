// The settings dialog: what it shows for the settings it is given, what "OK" writes back, and
// that nothing but "OK" writes anything.
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "game/settings.h"
#include "ui/form2.h"
#include "ui/layout.h"

using tatayoko::Form2;
using tatayoko::Settings;

// Drives a real Form2 dialog through its named child widgets and compares the Settings it was
// given with plain expected values. The helpers find a button by number, reduce the dialog to one
// selected button number per frame, build Settings and press "OK"; the test methods combine them.
// In the data-driven tests a row travels from the _data method through QFETCH into a local
// Settings, then the dialog, and back out through "OK". The dialog writes into the caller's
// object, so that object is declared before the dialog and outlives it. Settings has to be a
// metatype for the test tables to carry it.
Q_DECLARE_METATYPE(Settings)

namespace tatayoko {
// QCOMPARE finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// Settings; otherwise a failed comparison could not print the values. Slot 0 of PlayerKind and
// DominoColor is left out, since the players are numbered 1 and 2. QTest::toString returns a newly
// allocated string, which QtTest frees after printing.
char* toString(const Settings& s) {
  return QTest::toString(QStringLiteral("PlayerKind %1 %2, CompLevel %3, ShowOrder %4, "
                                        "ChipCount %5, PlaceRule %6, DominoColor %7 %8")
                             .arg(s.PlayerKind[1])
                             .arg(s.PlayerKind[2])
                             .arg(s.CompLevel)
                             .arg(s.ShowOrder)
                             .arg(s.ChipCount)
                             .arg(s.PlaceRule)
                             .arg(s.DominoColor[1])
                             .arg(s.DominoColor[2]));
}
}  // namespace tatayoko

namespace {

// Looks the button up by object name, at any depth below the dialog. QVERIFY can't be used here
// because on failure it does a plain return, which a function with a result doesn't allow; a
// missing button therefore ends the whole run through qFatal.
QRadioButton* Option(Form2& dialog, int n) {
  auto* button = dialog.findChild<QRadioButton*>(QStringLiteral("Option%1").arg(n));
  if (button == nullptr) {
    qFatal("Option%d is missing", n);
  }
  return button;
}

// The numbers of the selected buttons, one per frame, from Frame1 to Frame7.
QList<int> Selected(Form2& dialog) {
  QList<int> selected;
  for (int f = 1; f <= 7; ++f) {
    auto* frame = dialog.findChild<QGroupBox*>(QStringLiteral("Frame%1").arg(f));
    if (frame == nullptr) {
      qFatal("Frame%d is missing", f);
    }
    int checked = 0;
    int count = 0;
    for (QRadioButton* button : frame->findChildren<QRadioButton*>()) {
      if (button->isChecked()) {
        // Drops the six letters of "Option", so "Option16" gives 16.
        checked = button->objectName().mid(6).toInt();
        ++count;
      }
    }
    // A frame with no selected button gives 0 and one with two gives -2. Neither can match a
    // button number, which runs from 1 to 16, so a broken frame fails the comparison instead of
    // passing for a valid choice.
    selected.append(count == 1 ? checked : -count);  // -n: n buttons selected in one frame
  }
  return selected;
}

// Fills both two-player arrays from slot 1 and puts 0 in slot 0. The tests below treat Make(0, 1,
// 2, 0, 0, 0, 2, 3) as equal to a default Settings: clicking Option15 on the same values with
// colours 4 and 4 must give Settings{}.
Settings Make(int first, int second, int level, int order, int chips, int rule, int colour1,
              int colour2) {
  Settings settings;
  settings.PlayerKind = {0, first, second};
  settings.CompLevel = level;
  settings.ShowOrder = order;
  settings.ChipCount = chips;
  settings.PlaceRule = rule;
  settings.DominoColor = {0, colour1, colour2};
  return settings;
}

// A failed QVERIFY returns from this helper only, and the calling test carries on, so callers
// check the dialog or the settings afterwards.
void PressOk(Form2& dialog) {
  auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("Command1"));
  QVERIFY(ok != nullptr);
  QTest::mouseClick(ok, Qt::LeftButton);
}

}  // namespace

// QtTest runs the private slots as tests and calls a slot ending in _data first to fill the table
// for the slot of the same name. Each test builds its own Settings and dialog, so no test depends
// on what another one left behind.
class Form2Test : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls this once before the first test, so the substitutions are in place before a
  // dialog is built.
  void initTestCase() { tatayoko::InstallFontSubstitutions(); }

  void defaultsShowAsTheDefaultButtons() {
    Settings settings;
    Form2 dialog(settings, nullptr);
    QStringList captions;
    for (int n : Selected(dialog)) {
      captions << Option(dialog, n)->text();
    }
    // The extra parentheses keep the preprocessor from splitting the braced list into several
    // macro arguments at its commas.
    QCOMPARE(captions, (QStringList{"Ｈｕｍａｎ", "Ｃｏｍｐ", "Ｌｅｖｅｌ２", "非表示", "置かない",
                                    "先手タテ、後手ヨコ", "赤と青"}));
  }

  // Each row: the settings the dialog opens with, the buttons it selects, and what "OK" without
  // a change leaves in the settings.
  void loadSelectsAndOkWritesBack_data() {
    // Column names and types must match the QFETCH lines of the test method, which looks the
    // values up by name.
    QTest::addColumn<Settings>("given");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<Settings>("written");
    QTest::newRow("defaults") << Settings{} << QList<int>{1, 4, 6, 9, 10, 13, 15} << Settings{};
    // Maps to the buttons field by field: players 1 and 0 to Option2 and Option3, level 3 to 7,
    // show order 1 to 8, two chips to 12, rule 1 to 14, colours 4 and 4 to 16.
    const Settings other = Make(1, 0, 3, 1, 2, 1, 4, 4);
    QTest::newRow("every other button") << other << QList<int>{2, 3, 7, 8, 12, 14, 16} << other;
    const Settings low = Make(1, 1, 1, 0, 1, 0, 2, 3);
    QTest::newRow("level 1, one chip") << low << QList<int>{2, 4, 5, 9, 11, 13, 15} << low;
    // Odd values fall back, and "OK" then writes the fallback. Players 5 and -1 count as 1 because
    // they are not 0, level 9 becomes 2, show order 7 and chips 3 become 0, and rule 2 becomes 1.
    // Colours 3 and 2 are the red and blue pair in the wrong order, so they become 4 and 4.
    QTest::newRow("values no button stands for")
        << Make(5, -1, 9, 7, 3, 2, 3, 2) << QList<int>{2, 4, 6, 9, 10, 14, 16}
        << Make(1, 1, 2, 0, 0, 1, 4, 4);
    // The first colour alone fits red and blue here, and in the next row the second alone does.
    // Both must end as 4 and 4, so the dialog has to look at the two colours together.
    QTest::newRow("level 0, chips -1, show order -1, colours 2 and 2")
        << Make(0, 0, 0, -1, -1, 0, 2, 2) << QList<int>{1, 3, 6, 9, 10, 13, 16}
        << Make(0, 0, 2, 0, 0, 0, 4, 4);
    QTest::newRow("colours 4 and 3")
        << Make(0, 1, 2, 0, 0, 0, 4, 3) << QList<int>{1, 4, 6, 9, 10, 13, 16}
        << Make(0, 1, 2, 0, 0, 0, 4, 4);
  }
  void loadSelectsAndOkWritesBack() {
    QFETCH(Settings, given);
    QFETCH(QList<int>, selected);
    QFETCH(Settings, written);
    Settings settings = given;
    Form2 dialog(settings, nullptr);
    QCOMPARE(Selected(dialog), selected);
    QCOMPARE(settings, given);  // opening writes nothing
    // The dialog must be visible first, or the later check that "OK" hid it would prove nothing.
    dialog.show();
    PressOk(dialog);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(settings, written);
  }

  // Each row: the buttons clicked, then "OK"; the settings written and what a new dialog shows.
  void choicesAreWritten_data() {
    QTest::addColumn<Settings>("given");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<Settings>("written");
    QTest::addColumn<QList<int>>("reopened");
    QTest::newRow("brown only") << Settings{} << QList<int>{16} << Make(0, 1, 2, 0, 0, 0, 4, 4)
                                << QList<int>{1, 4, 6, 9, 10, 13, 16};
    QTest::newRow("red and blue again") << Make(0, 1, 2, 0, 0, 0, 4, 4) << QList<int>{15}
                                        << Settings{} << QList<int>{1, 4, 6, 9, 10, 13, 15};
    // Option4 is already selected by the defaults; clicking it again must leave it selected.
    QTest::newRow("computer in both seats")
        << Settings{} << QList<int>{2, 4} << Make(1, 1, 2, 0, 0, 0, 2, 3)
        << QList<int>{2, 4, 6, 9, 10, 13, 15};
    QTest::newRow("person in both seats")
        << Make(1, 1, 2, 0, 0, 0, 2, 3) << QList<int>{1, 3} << Make(0, 0, 2, 0, 0, 0, 2, 3)
        << QList<int>{1, 3, 6, 9, 10, 13, 15};
    QTest::newRow("level 3, numbers, two chips, free rule")
        << Settings{} << QList<int>{7, 8, 12, 14} << Make(0, 1, 3, 1, 2, 1, 2, 3)
        << QList<int>{1, 4, 7, 8, 12, 14, 15};
    QTest::newRow("level 1, one chip, back to the fixed rule")
        << Make(0, 1, 3, 1, 2, 1, 2, 3) << QList<int>{5, 9, 11, 13} << Make(0, 1, 1, 0, 1, 0, 2, 3)
        << QList<int>{1, 4, 5, 9, 11, 13, 15};
  }
  void choicesAreWritten() {
    QFETCH(Settings, given);
    QFETCH(QList<int>, clicks);
    QFETCH(Settings, written);
    QFETCH(QList<int>, reopened);
    Settings settings = given;
    {
      // The inner scope destroys this dialog before the second one is built, so the second can
      // only show what reached the settings.
      Form2 dialog(settings, nullptr);
      dialog.show();
      for (int n : clicks) {
        QTest::mouseClick(Option(dialog, n), Qt::LeftButton);
      }
      QCOMPARE(settings, given);  // nothing is written before "OK"
      PressOk(dialog);
    }
    QCOMPARE(settings, written);
    Form2 again(settings, nullptr);
    QCOMPARE(Selected(again), reopened);
  }

  void closeBoxChangesNothing() {
    Settings settings = Make(0, 1, 3, 1, 0, 1, 4, 4);
    const Settings before = settings;
    {
      Form2 dialog(settings, nullptr);
      dialog.show();
      // Select every button that is not selected yet; the last one of a frame wins.
      for (int n = 1; n <= 16; ++n) {
        QTest::mouseClick(Option(dialog, n), Qt::LeftButton);
      }
      // Clicking 1 to 16 in order leaves the highest number of each frame selected. Frames 1, 4
      // and 5 now differ from the opening state, so a stray write on closing would show up below.
      QCOMPARE(Selected(dialog), (QList<int>{2, 4, 7, 9, 12, 14, 16}));
      QVERIFY(dialog.close());
      QVERIFY(!dialog.isVisible());
      QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    QCOMPARE(settings, before);
    // The abandoned clicks are gone: Option1, Option8 and Option10 are selected again, not 2, 9
    // and 12.
    Form2 again(settings, nullptr);
    QCOMPARE(Selected(again), (QList<int>{1, 4, 7, 8, 10, 14, 16}));
  }

  void keyboard() {
    Settings settings;
    Form2 dialog(settings, nullptr);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("Command1"));
    // A QDialog normally clicks its default button on Return or Enter, and an autoDefault button
    // becomes the default when it gets the focus. Both flags must be off for those keys to do
    // nothing from an option button.
    QVERIFY(!ok->isDefault());
    QVERIFY(!ok->autoDefault());

    // Moves the selection away from the defaults first, so that an unwanted "OK" would change the
    // colours from 2 and 3 to 4 and 4 and be noticed.
    QTest::mouseClick(Option(dialog, 16), Qt::LeftButton);
    Option(dialog, 16)->setFocus();
    // By default Escape rejects a QDialog. The key is sent to the dialog itself and then to a
    // child, because an unhandled key press passes on from a child to its parent.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(Option(dialog, 16), Qt::Key_Escape);
    QTest::keyClick(Option(dialog, 16), Qt::Key_Return);
    QTest::keyClick(Option(dialog, 16), Qt::Key_Enter);
    QVERIFY(dialog.isVisible());
    QCOMPARE(settings, Settings{});

    // With the focus on "OK" itself, Return must still press it, although it is not a default
    // button.
    ok->setFocus();
    QCOMPARE(dialog.focusWidget(), ok);
    QTest::keyClick(ok, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(settings.DominoColor[1], 4);
    QCOMPARE(settings.DominoColor[2], 4);
  }

  void focusOrderPutsOkAfterTheShowOrderGroup() {
    Settings settings;
    Form2 dialog(settings, nullptr);
    QStringList order;
    QWidget* widget = Option(dialog, 1);
    // Seventeen steps cover the sixteen options and "OK". The inner loop moves on at least once
    // and skips widgets that don't accept Tab, such as plain containers. This reads the static
    // chain, which lists every option button; real Tab presses stop once per frame, as the next
    // test shows.
    for (int step = 0; step < 17; ++step) {
      order << widget->objectName();
      do {
        widget = widget->nextInFocusChain();
      } while (!(widget->focusPolicy() & Qt::TabFocus));
    }
    QCOMPARE(order,
             (QStringList{"Option1", "Option2", "Option3", "Option4", "Option5", "Option6",
                          "Option7", "Option8", "Option9", "Command1", "Option10", "Option11",
                          "Option12", "Option13", "Option14", "Option15", "Option16"}));
    QCOMPARE(widget->objectName(), QStringLiteral("Option1"));  // and round again
  }

  // Real Tab presses, from a fresh dialog: the frames top to bottom with "OK" after the
  // fourth, each time on the frame's selected button; Shift+Tab goes the same way back.
  void tabVisitsEachFrameAtItsSelectedButton_data() {
    QTest::addColumn<Settings>("given");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("defaults") << Settings{}
                              << QStringList{"Option1",  "Option4",  "Option6",  "Option9",
                                             "Command1", "Option10", "Option13", "Option15"};
    QTest::newRow("every other button")
        << Make(1, 0, 3, 1, 2, 1, 4, 4)
        << QStringList{"Option2",  "Option3",  "Option7",  "Option8",
                       "Command1", "Option12", "Option14", "Option16"};
  }
  void tabVisitsEachFrameAtItsSelectedButton() {
    QFETCH(Settings, given);
    QFETCH(QStringList, order);
    Settings settings = given;
    Form2 dialog(settings, nullptr);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Asks the application for the focus widget, which is why the test waits for the window to
    // become active. The "(none)" text turns a lost focus into a readable mismatch.
    const auto focused = [] {
      QWidget* widget = QApplication::focusWidget();
      return widget != nullptr ? widget->objectName() : QStringLiteral("(none)");
    };
    QStringList forward{focused()};
    for (int i = 0; i < order.size(); ++i) {
      // Sending the key to the window, not to a widget, lets Qt deliver it to whatever has the
      // focus, as with a real key press.
      QTest::keyClick(dialog.windowHandle(), Qt::Key_Tab);
      forward << focused();
    }
    QCOMPARE(forward, order + QStringList{order.first()});  // and round again
    QStringList back{focused()};
    for (int i = 0; i < order.size(); ++i) {
      QTest::keyClick(dialog.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
      back << focused();
    }
    // Going back starts at the first stop, then runs through the list from its end: for the
    // defaults Option1, Option15, Option13 and so on to Option4 and Option1, nine names for eight
    // presses.
    QStringList reversed{order.first()};
    for (auto it = order.crbegin(); it != order.crend(); ++it)
      reversed << *it;
    QCOMPARE(back, reversed);
    QCOMPARE(settings, given);  // moving the focus selects nothing
  }

  // The arrow keys select the next or previous button of the focused frame, round the frame.
  void arrowKeysSelectWithinTheFrame() {
    Settings settings;
    Form2 dialog(settings, nullptr);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Two Tabs lead from Option1 over Option4 to Option6, the selected level.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Tab);
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Option(dialog, 6));
    const struct {
      Qt::Key key;
      int focused;
    } steps[] = {{Qt::Key_Right, 7}, {Qt::Key_Right, 5}, {Qt::Key_Down, 6},
                 {Qt::Key_Left, 5},  {Qt::Key_Up, 7},    {Qt::Key_Left, 6}};
    // Each step starts where the last one ended. Right from 7 wraps to 5 and Up from 5 wraps to 7,
    // while the other six frames must keep their selection.
    for (const auto& step : steps) {
      QTest::keyClick(dialog.windowHandle(), step.key);
      QCOMPARE(QApplication::focusWidget(), Option(dialog, step.focused));
      QCOMPARE(Selected(dialog), (QList<int>{1, 4, step.focused, 9, 10, 13, 15}));
    }
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Right);  // to Level３
    PressOk(dialog);
    QCOMPARE(settings.CompLevel, 3);
  }

  // As drawn: each frame's line runs through its caption, near the frame's top, not below it.
  void captionsSitOnTheFrameLine() {
    Settings settings;
    Form2 dialog(settings, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The frame's geometry is used directly as pixel positions in this image, so both must share
    // the same origin and scale.
    const QImage seen = dialog.grab().toImage();
    const QColor background(0xC0, 0xC0, 0xFF);
    for (int f = 1; f <= 7; ++f) {
      auto* frame = dialog.findChild<QGroupBox*>(QStringLiteral("Frame%1").arg(f));
      const QRect place = frame->geometry();
      const QColor caption = frame->palette().color(QPalette::WindowText);
      // The frame's top line: the first row that is not background across the right half,
      // past any caption.
      int line = -1;
      for (int y = place.top(); y < place.bottom() && line < 0; ++y) {
        bool drawn = true;
        // The row counts only if no pixel in this stretch is background. For Frame1, at x 16 and
        // 385 wide, it runs from 208 to 391, stopping short of the right-hand corner.
        for (int x = place.center().x(); x < place.right() - 8; ++x)
          drawn = drawn && seen.pixelColor(x, y) != background;
        if (drawn)
          line = y;
      }
      QVERIFY2(line >= 0, qPrintable(frame->objectName()));
      // The caption crosses that line: some of its ink above it, some below.
      bool above = false;
      bool below = false;
      for (int y = place.top(); y < place.top() + 40; ++y) {
        for (int x = place.left(); x < place.center().x(); ++x) {
          // Only pixels of exactly the caption colour count, so blended edge pixels are ignored.
          // The option buttons' texts don't interfere, because they use the application's text
          // colour, which layout() checks.
          if (seen.pixelColor(x, y) == caption) {
            above = above || y < line;
            below = below || y > line;
          }
        }
      }
      QVERIFY2(above && below,
               qPrintable(QStringLiteral("%1: line at %2, caption above %3, below %4")
                              .arg(frame->objectName())
                              .arg(line - place.top())
                              .arg(above)
                              .arg(below)));
      QVERIFY2(line - place.top() <= 16, qPrintable(frame->objectName()));
    }
  }

  // A screen reader hears each button's caption, and what it stands for in its frame.
  void optionButtonsAreDescribed() {
    Settings settings;
    Form2 dialog(settings, nullptr);
    const struct {
      int option;
      const char* name;
      const char* description;
    } rows[] = {
        {2, "Ｃｏｍｐ", "先手をコンピューターが指します"},
        {3, "Ｈｕｍａｎ", "後手を人が指します"},
        {7, "Ｌｅｖｅｌ３", "コンピューターの強さ３"},
        {12, "２個置く", "チップを２個置きます"},
        {16, "茶のみ", "どちらも茶色のドミノ"},
    };
    for (const auto& row : rows) {
      // Qt owns the returned interface, so the test doesn't delete it.
      QAccessibleInterface* face =
          QAccessible::queryAccessibleInterface(Option(dialog, row.option));
      QVERIFY(face != nullptr);
      QCOMPARE(face->text(QAccessible::Name), QString::fromUtf8(row.name));
      QCOMPARE(face->text(QAccessible::Description), QString::fromUtf8(row.description));
    }
    for (int n = 1; n <= 16; ++n)
      QVERIFY(!Option(dialog, n)->accessibleDescription().isEmpty());
  }

  // Captions, places (in pixels, 15 twips each), fonts and caption colours of every control.
  void layout() {
    Settings settings;
    Form2 dialog(settings, nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("ゲーム設定"));
    QCOMPARE(dialog.size(), QSize(428, 649));
    // Equal minimum and maximum sizes mean the user can't resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xFF));

    struct Frame {
      const char* caption;
      QRect rect;
      QColor colour;
    };
    // Rows are in frame order, so Frame1 is at index 0.
    const Frame frames[] = {
        {"先手", {16, 16, 385, 65}, QColor(0xFF, 0x00, 0x00)},
        {"後手", {16, 96, 385, 65}, QColor(0x00, 0x00, 0xFF)},
        {"Ｃｏｍｐ\u3000Ｌｅｖｅｌ", {16, 176, 385, 81}, QColor(0x00, 0xC0, 0x00)},
        {"手順の表示", {16, 272, 385, 73}, QColor(0xFF, 0xFF, 0x00)},
        {"チップ", {16, 360, 385, 65}, QColor(0xFF, 0x80, 0x00)},
        {"置き方", {16, 440, 385, 81}, QColor(0xC0, 0x00, 0xC0)},
        {"ドミノの色", {16, 536, 385, 65}, QColor(0x40, 0x00, 0x00)},
    };
    for (int f = 1; f <= 7; ++f) {
      auto* frame = dialog.findChild<QGroupBox*>(QStringLiteral("Frame%1").arg(f));
      QVERIFY(frame != nullptr);
      QCOMPARE(frame->title(), QString::fromUtf8(frames[f - 1].caption));
      QCOMPARE(frame->geometry(), frames[f - 1].rect);
      QCOMPARE(frame->font().pixelSize(), 21);
      QVERIFY(frame->font().bold());
      // QFont::family() gives the requested name, even where a substitute font does the drawing.
      QCOMPARE(frame->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
      QCOMPARE(frame->palette().color(QPalette::WindowText), frames[f - 1].colour);
    }

    struct Button {
      int frame;
      const char* caption;
      QRect rect;
    };
    // Row n - 1 describes Option n. The rectangles are relative to the frame, not the dialog,
    // which is why the parent is checked along with the position.
    const Button buttons[] = {
        {1, "Ｈｕｍａｎ", {80, 24, 129, 33}},
        {1, "Ｃｏｍｐ", {224, 24, 129, 33}},
        {2, "Ｈｕｍａｎ", {80, 24, 129, 33}},
        {2, "Ｃｏｍｐ", {224, 24, 129, 33}},
        {3, "Ｌｅｖｅｌ１", {48, 32, 97, 33}},
        {3, "Ｌｅｖｅｌ２", {152, 32, 97, 33}},
        {3, "Ｌｅｖｅｌ３", {256, 32, 97, 33}},
        {4, "表示", {80, 24, 129, 33}},
        {4, "非表示", {232, 24, 129, 33}},
        {5, "置かない", {48, 24, 97, 33}},
        {5, "１個置く", {152, 24, 97, 33}},
        {5, "２個置く", {256, 24, 97, 33}},
        {6, "先手タテ、後手ヨコ", {48, 24, 161, 49}},
        {6, "タテヨコ自由", {232, 32, 137, 33}},
        {7, "赤と青", {80, 24, 129, 33}},
        {7, "茶のみ", {232, 24, 129, 33}},
    };
    for (int n = 1; n <= 16; ++n) {
      const Button& expected = buttons[n - 1];
      QRadioButton* button = Option(dialog, n);
      QCOMPARE(button->parentWidget()->objectName(), QStringLiteral("Frame%1").arg(expected.frame));
      QCOMPARE(button->text(), QString::fromUtf8(expected.caption));
      QCOMPARE(button->geometry(), expected.rect);
      QCOMPARE(button->font().pixelSize(), 16);
      QVERIFY(button->font().bold());
      // The caption colour of the frame stays on the frame's caption.
      QCOMPARE(button->palette().color(QPalette::WindowText),
               QApplication::palette().color(QPalette::WindowText));
    }

    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("Command1"));
    QVERIFY(ok != nullptr);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->geometry(), QRect(144, 608, 105, 33));
    QCOMPARE(ok->font().pixelSize(), 16);
    QVERIFY(ok->font().bold());
  }
};

QTEST_MAIN(Form2Test)
#include "form2_test.moc"
