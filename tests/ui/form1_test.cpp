// The main window, driven through its controls by their names, as a player would use it.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/types.h"
#include "platform/qt_platform.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/form3.h"
#include "ui/layout.h"

using tatayoko::Form1;
using tatayoko::PictureBox;

namespace {

// Board 1: 3 by 3, all empty. Board 2: 9 by 9, all empty. Board 3: 4 by 3 with holes at
// (2,1) and (1,3) and a drawn but blocked cell at (3,2).
const char kBoards[] =
    "3\n"
    "3 3\n1 1 1\n1 1 1\n1 1 1\n"
    "9 9\n"
    "1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n"
    "1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n"
    "1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1\n"
    "4 3\n1 0 1 1\n1 1 8 1\n0 1 1 1\n";

// The real platform, reading boards from a folder of the test's choosing, with computer
// pauses shortened by `pauseScale`, and a quit that only counts. While `frozen`, timers are
// only noted, so a test can act "during the pause" however slow the machine is; Thaw()
// starts them.
class TestPlatform : public tatayoko::QtPlatform {
 public:
  // Handed out as the program's folder, so it must be set before the form loads its boards.
  std::string folder;
  // Multiplies each pause, also the noted ones when they are thawed: 0.05 makes one second into 50
  // milliseconds.
  double pauseScale = 1.0;
  int quits = 0;
  bool frozen = false;

  std::string ProgramFolder() override { return folder; }
  // The flag is read when a timer is started and at no other time. A timer already running is not
  // held back by setting `frozen` later, so a test sets it before the click that begins the pause.
  TimerId StartTimer(double seconds, std::function<void()> onTimeout) override {
    if (!frozen)
      return QtPlatform::StartTimer(seconds * pauseScale, std::move(onTimeout));
    const TimerId id = nextNoted_--;  // negative, apart from the real timers' ids
    // The 0 marks a timer that has not been passed on to the real platform yet.
    noted_.emplace(id, Noted{seconds, std::move(onTimeout), 0});
    return id;
  }
  // The caller knows a noted timer by its negative id alone, even after Thaw() has started a real
  // one for it. An id not in the map goes straight to the real platform; for a noted one, the real
  // timer behind it is cancelled if there is one, and then the note is dropped.
  void CancelTimer(TimerId id) override {
    auto it = noted_.find(id);
    if (it == noted_.end())
      return QtPlatform::CancelTimer(id);
    if (it->second.started != 0)
      QtPlatform::CancelTimer(it->second.started);
    noted_.erase(it);
  }
  // Started notes stay in the map, because CancelTimer() needs them to find the real id. The full
  // pause counts from here, not from the moment it was noted.
  void Thaw() {
    frozen = false;
    for (auto& [id, noted] : noted_) {
      // Skipping notes that already have a real id keeps a second Thaw() from starting them twice.
      if (noted.started == 0)
        noted.started = QtPlatform::StartTimer(noted.seconds * pauseScale, noted.onTimeout);
    }
  }
  void Quit() override { ++quits; }

 private:
  struct Noted {
    double seconds;
    std::function<void()> onTimeout;
    TimerId started;
  };
  std::map<TimerId, Noted> noted_;
  TimerId nextNoted_ = -1;
};

// One program under test: platform, settings and main window together. The form is built from
// references to the other two, so they are declared first, and a test can change `settings` after
// construction and have the next start use it.
struct Window {
  TestPlatform platform;
  tatayoko::Settings settings;
  std::unique_ptr<Form1> form;

  // Folder and pause scale are in place before the form exists, so nothing it does can see the
  // defaults.
  explicit Window(const QString& folder, double pauseScale = 1.0) {
    platform.folder = folder.toStdString();
    platform.pauseScale = pauseScale;
    form = std::make_unique<Form1>(settings, platform);
  }
  ~Window() { form.reset(); }  // the game refers to the platform

  // QVERIFY returns without a value and so does not fit a function that returns a pointer. A wrong
  // name ends the run with qFatal instead, and callers may use the result unchecked.
  template <typename T>
  T* Find(const QString& name) const {
    T* child = form->findChild<T*>(name);
    if (child == nullptr)
      qFatal("no control named %s", qPrintable(name));
    return child;
  }
  // The controls of an array are named like "Image1(0)", with the index in brackets.
  PictureBox* Picture(const char* array, int index) const {
    return Find<PictureBox>(QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index));
  }
  QLabel* Label(const QString& name) const { return Find<QLabel>(name); }
  QString Text(const QString& name) const { return Label(name)->text(); }
  // isHidden() looks at the control's own state. isVisible() would be false for each control as
  // long as the window itself has not been shown, and many tests do not show it.
  bool Shown(QWidget* widget) const { return !widget->isHidden(); }
  QScrollBar* Scroll() const { return Find<QScrollBar>(QStringLiteral("HScroll1")); }
  QAction* Action(const QString& name) const { return Find<QAction>(name); }
  bool OptionsEnabled() const {
    return Find<QMenu>(QStringLiteral("メニューオプション"))->menuAction()->isEnabled();
  }
  // Triggers the action itself, without opening the menu, so it also works while the window is not
  // shown.
  void Start() const { Action(QStringLiteral("メニュースタート"))->trigger(); }

  // Tests that click must call this first: the window handle that ClickOn() sends to exists only
  // once the window has been created on the platform.
  bool Show() const {
    form->show();
    return QTest::qWaitForWindowExposed(form.get());
  }
  // A click where the player sees `target`: the window hands it to the topmost shown
  // control at that point.
  void ClickOn(QWidget* target) const {
    // The event goes to the window and not to the widget, so Qt decides who gets it. If something
    // lies over `target`, or `target` is hidden, another control is clicked, which several tests
    // rely on.
    const QPoint at = target->mapTo(form.get(), target->rect().center());
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, at);
  }
  void ClickSlot(int index) const { ClickOn(Picture("Image2", index)); }

  int CountShown(const char* array, int count) const {
    int shown = 0;
    for (int i = 0; i < count; ++i)
      shown += Shown(Picture(array, i)) ? 1 : 0;
    return shown;
  }
  int CountShownSlots() const { return CountShown("Image2", tatayoko::kSlotCount); }
  int CountShownDominoes() const { return CountShown("Image3", tatayoko::kSlotCount); }
};

// Comparing two QImages also compares their formats. Both sides are brought to ARGB32 so that
// equality depends on the pixels.
QImage CellImage(int code) {
  return QImage(QStringLiteral(":/cells/cell%1.png").arg(code))
      .convertToFormat(QImage::Format_ARGB32);
}

bool ShowsPicture(PictureBox* box, int code) {
  return box->Picture().toImage().convertToFormat(QImage::Format_ARGB32) == CellImage(code);
}

// A twips rectangle of the layout in pixels; every layout value divides by 15.
QRect Px(int left, int top, int width, int height) {
  // For example cell (1,1), at 480, 600 with sides of 855, becomes x 32, y 40 and 57 pixels each
  // way.
  return QRect(left / 15, top / 15, width / 15, height / 15);
}

// Where the style draws a part of the scroll bar, the thumb unless told otherwise.
QRect ThumbOf(QScrollBar* bar, QStyle::SubControl part = QStyle::SC_ScrollBarSlider) {
  // A scroll bar's own function for filling this option is protected, so the fields that decide
  // where the thumb lies are copied by hand.
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  option.subControls = QStyle::SC_All;
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

// Played in this order, the three slots make a whole game on board 1. They cover (1,1)-(1,2),
// (2,1)-(3,1) and (2,2)-(2,3), leaving (3,2), (1,3) and (3,3). No two of these are neighbours in a
// row, so the second player cannot lay a horizontal domino and the first player wins on move 3.
constexpr int kVert11 = tatayoko::VerticalSlot(1, 1);     // 72
constexpr int kHoriz21 = tatayoko::HorizontalSlot(2, 1);  // 1
constexpr int kVert22 = tatayoko::VerticalSlot(2, 2);     // 81

}  // namespace

// Each test opens its own window, so no game or setting carries over. What they share is the
// folder with the board file, written once before the first test.
class Form1Test : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir boards_;

  // Returns a window with the boards loaded and board 1 on view, but not shown on screen. Since it
  // returns a value, a failed load ends the run with qFatal.
  std::unique_ptr<Window> Open(double pauseScale = 1.0) {
    auto window = std::make_unique<Window>(boards_.path(), pauseScale);
    if (!window->form->Load())
      qFatal("the test boards did not load");
    return window;
  }

 private slots:
  void initTestCase() {
    // Done before the first form is built, as the font test expects a Japanese gothic face behind
    // the game's font name.
    tatayoko::InstallFontSubstitutions();
    QVERIFY(boards_.isValid());
    QFile file(boards_.filePath(QStringLiteral("BANDATA.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Writes up to the terminating zero. The file is flushed and closed when `file` goes out of
    // scope, before a test reads it.
    file.write(kBoards);
  }

  void startUpShowsBoardOneAndNoGame() {
    auto w = Open();
    QCOMPARE(w->form->windowTitle(), QStringLiteral("タタヨコ"));
    QCOMPARE(w->Text("Label3"), QStringLiteral("1"));
    QCOMPARE(w->Text("Label5"), QStringLiteral("1"));
    QCOMPARE(w->Text("Label7(0)"), QStringLiteral("先手"));
    QCOMPARE(w->Text("Label7(1)"), QStringLiteral("後手"));
    QVERIFY(w->Shown(w->Label("Label7(0)")) && w->Shown(w->Label("Label7(1)")));
    QVERIFY(!w->Shown(w->Label("Label7(2)")));
    QVERIFY(!w->Shown(w->Label("Label7(3)")));
    QVERIFY(!w->Shown(w->Label("Label8")));
    QCOMPARE(w->CountShownSlots(), 0);
    QCOMPARE(w->CountShownDominoes(), 0);
    // Board 1 is 3 by 3: exactly its nine cells, as empty cells.
    for (int y = 1; y <= 9; ++y) {
      for (int x = 1; x <= 9; ++x) {
        PictureBox* cell = w->Picture("Image1", tatayoko::CellPictureIndex(x, y));
        // Cell pictures exist for the full 9 by 9 field; a smaller board just hides the rest.
        QCOMPARE(w->Shown(cell), x <= 3 && y <= 3);
        if (x <= 3 && y <= 3)
          QVERIFY(ShowsPicture(cell, tatayoko::kEmpty));
      }
    }
    // The scroll bar names only the boards of the library.
    QCOMPARE(w->Scroll()->minimum(), 1);
    QCOMPARE(w->Scroll()->maximum(), 3);
    QVERIFY(w->Scroll()->isEnabled());
    QVERIFY(w->OptionsEnabled());

    // The slots are hidden, so a click where one lies places nothing.
    QVERIFY(w->Show());
    // The slot would fit the empty board, so hiding it is what keeps the domino away.
    w->ClickSlot(kVert11);
    QCOMPARE(w->CountShownDominoes(), 0);
    QCOMPARE(w->form->GetGame().State().Board(1, 1), int{tatayoko::kEmpty});
  }

  // Places are given in twips, and the first and last member of each array stand for those between
  // them.
  void controlsSitWhereTheLayoutPutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    // Cells: (1,1) is Image1(0), (9,1) Image1(8), (1,2) Image1(9), (9,9) Image1(80).
    QTest::newRow("cell 1,1") << "Image1(0)" << Px(480, 600, 855, 855);
    // Eight columns further right than cell (1,1): 480 + 8 * 1080 = 9120, so cells repeat every 72
    // pixels.
    QTest::newRow("cell 9,1") << "Image1(8)" << Px(9120, 600, 855, 855);
    QTest::newRow("cell 1,2") << "Image1(9)" << Px(480, 1680, 855, 855);
    QTest::newRow("cell 9,9") << "Image1(80)" << Px(9120, 9240, 855, 855);
    // Cell (1,1) ends at 480 + 855 = 1335 and cell (2,1) begins at 1560. The slot runs from 1320
    // to 1575 and so laps over each of them by 15 twips, one pixel.
    QTest::newRow("slot 0") << "Image2(0)" << Px(1320, 600, 255, 855);
    QTest::newRow("slot 71") << "Image2(71)" << Px(8880, 9240, 255, 855);
    QTest::newRow("slot 72") << "Image2(72)" << Px(480, 1440, 855, 255);
    QTest::newRow("slot 143") << "Image2(143)" << Px(9120, 9000, 855, 255);
    // Covers two cells and the gap between them: 855 + 225 + 855 = 1935.
    QTest::newRow("domino 0") << "Image3(0)" << Px(480, 600, 1935, 855);
    QTest::newRow("domino 143") << "Image3(143)" << Px(9120, 8160, 855, 1935);
    QTest::newRow("number 0") << "Label6(0)" << Px(1200, 720, 495, 615);
    QTest::newRow("number 143") << "Label6(143)" << Px(9240, 8880, 615, 495);
    QTest::newRow("Label1") << "Label1" << Px(10320, 600, 3975, 1575);
    QTest::newRow("Label2") << "Label2" << Px(10680, 2400, 1935, 615);
    QTest::newRow("Label3") << "Label3" << Px(12840, 2400, 1095, 615);
    QTest::newRow("HScroll1") << "HScroll1" << Px(12720, 3120, 1335, 375);
    QTest::newRow("Label4") << "Label4" << Px(10920, 3720, 1695, 615);
    QTest::newRow("Label5") << "Label5" << Px(12840, 3720, 1095, 615);
    QTest::newRow("Label7(0)") << "Label7(0)" << Px(10920, 4560, 1695, 615);
    QTest::newRow("Label7(1)") << "Label7(1)" << Px(10920, 5280, 1695, 615);
    QTest::newRow("Label7(2)") << "Label7(2)" << Px(12480, 4560, 1935, 615);
    QTest::newRow("Label7(3)") << "Label7(3)" << Px(12480, 5280, 1935, 615);
    QTest::newRow("Label8") << "Label8" << Px(10800, 6240, 3735, 615);
  }

  void controlsSitWhereTheLayoutPutsThem() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    auto w = Open();
    QWidget* control = w->Find<QWidget>(name);
    // geometry() is relative to the parent, so the places can be compared only if the control is a
    // direct child of the central widget.
    QCOMPARE(control->parentWidget(), w->form->centralWidget());
    QCOMPARE(control->geometry(), place);
    // The layout is fixed: a bigger window moves nothing.
    w->form->resize(1600, 1200);
    QCOMPARE(control->geometry(), place);
  }

  // Colours are the expected text and background, sizes are in pixels. The empty texts belong to
  // labels that get their content during a game.
  void panelTextsColoursAndFonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QColor>("back");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("italic");
    const QColor green(0x00, 0x80, 0x00);
    const QColor yellow(0xFF, 0xFF, 0x00);
    QTest::newRow("title") << "Label1"
                           << "タタヨコTatayoko" << QColor(0xC0, 0x00, 0xC0)
                           << QColor(0xFF, 0xC0, 0xFF) << 48 << true;
    QTest::newRow("board caption") << "Label2"
                                   << "ボード" << yellow << green << 32 << true;
    QTest::newRow("board number") << "Label3"
                                  << "1" << yellow << green << 37 << false;
    QTest::newRow("move caption") << "Label4"
                                  << "手数" << yellow << green << 32 << true;
    QTest::newRow("move number") << "Label5"
                                 << "1" << yellow << green << 37 << false;
    QTest::newRow("first seat") << "Label7(0)"
                                << "先手" << QColor(0xC0, 0x00, 0x00) << green << 32 << true;
    QTest::newRow("second seat") << "Label7(1)"
                                 << "後手" << QColor(0x00, 0x00, 0xC0) << green << 32 << true;
    QTest::newRow("first player's name") << "Label7(2)"
                                         << "" << QColor(0xC0, 0x00, 0x00) << green << 32 << true;
    QTest::newRow("second player's name") << "Label7(3)"
                                          << "" << QColor(0x00, 0x00, 0xC0) << green << 32 << true;
    QTest::newRow("winner") << "Label8"
                            << "" << QColor(0xFF, 0x80, 0x00) << green << 32 << true;
    QTest::newRow("move number on a domino")
        << "Label6(5)"
        << "" << QColor(Qt::white) << QColor(Qt::black) << 32 << false;
  }

  void panelTextsColoursAndFonts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QColor, ink);
    QFETCH(QColor, back);
    QFETCH(int, pixels);
    QFETCH(bool, italic);
    auto w = Open();
    QLabel* label = w->Label(name);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->palette().color(QPalette::WindowText), ink);
    QCOMPARE(label->palette().color(QPalette::Window), back);
    // Without this the background colour of the palette would be set but not painted.
    QVERIFY(label->autoFillBackground());
    // The font still carries the name that was asked for, even when another face is substituted;
    // the drawn face is looked up below through QFontInfo.
    QCOMPARE(label->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(label->font().pixelSize(), pixels);
    QVERIFY(label->font().bold());
    QCOMPARE(label->font().italic(), italic);
    QVERIFY(label->alignment() & Qt::AlignHCenter);
    // The face that is drawn: one of the Japanese gothic faces the game's face maps to, not
    // whatever the system falls back on.
    const QFontInfo drawn(label->font());
    QVERIFY2(QStringList({"Monapo", "IPAPGothic", "IPA Pゴシック"}).contains(drawn.family()),
             qPrintable(drawn.family()));
    QCOMPARE(drawn.pixelSize(), pixels);
  }

  void menusCarryTheirNamesAndAccessKeys() {
    auto w = Open();
    // The expected menu bar in order. The titles hold the "&" that marks the access key, and the
    // separator is listed as an item with a name and no text.
    const struct {
      const char* menu;
      const char* title;
      std::vector<std::pair<const char*, const char*>> items;
    } menus[] = {
        {"メニューゲーム",
         "ゲーム（&G）",
         {{"メニュースタート", "スタート（&S）"}, {"区分線1", ""}, {"メニュー終了", "終了（&X）"}}},
        {"メニューオプション", "オプション（&O）", {{"メニュー設定", "ゲーム設定（&G）"}}},
        {"メニューヘルプ",
         "ヘルプ（&H）",
         {{"メニュールール", "ルールの説明（&R）"},
          {"メニューバージョン", "バージョン情報（&A）"}}},
    };
    QList<QAction*> bar = w->form->menuBar()->actions();
    QCOMPARE(bar.size(), 3);
    for (std::size_t m = 0; m < std::size(menus); ++m) {
      QMenu* menu = w->Find<QMenu>(QString::fromUtf8(menus[m].menu));
      // Comparing by position checks the order of the menus as well as their presence.
      QCOMPARE(bar[static_cast<int>(m)], menu->menuAction());
      QCOMPARE(menu->title(), QString::fromUtf8(menus[m].title));
      QList<QAction*> actions = menu->actions();
      QCOMPARE(actions.size(), static_cast<int>(menus[m].items.size()));
      for (std::size_t i = 0; i < menus[m].items.size(); ++i) {
        QAction* action = actions[static_cast<int>(i)];
        QCOMPARE(action->objectName(), QString::fromUtf8(menus[m].items[i].first));
        QCOMPARE(action->text(), QString::fromUtf8(menus[m].items[i].second));
        // Holds in both directions: the named line is a separator and no other item is one.
        QCOMPARE(action->isSeparator(), action->objectName() == QStringLiteral("区分線1"));
      }
    }
    QVERIFY(!(w->form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w->form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w->form->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!w->form->windowIcon().isNull());
  }

  void boardChangeRedrawsAndHolesStayGreen() {
    auto w = Open();
    QVERIFY(w->Show());
    w->Scroll()->setValue(2);
    QCOMPARE(w->Text("Label3"), QStringLiteral("2"));
    // The 9 by 9 board has no holes, so 9 * 9 = 81 pictures show.
    QCOMPARE(w->CountShown("Image1", tatayoko::kCellPictureCount), 81);

    // From the 9 by 9 board to the 4 by 3 board with holes: nothing of the larger board stays.
    w->Scroll()->setValue(3);
    QCOMPARE(w->Text("Label3"), QStringLiteral("3"));
    // 4 * 3 = 12 cells less two holes. The blocked cell counts among the 10, because it is drawn.
    QCOMPARE(w->CountShown("Image1", tatayoko::kCellPictureCount), 10);
    QVERIFY(!w->Shown(w->Picture("Image1", tatayoko::CellPictureIndex(2, 1))));
    QVERIFY(!w->Shown(w->Picture("Image1", tatayoko::CellPictureIndex(1, 3))));
    QVERIFY(!w->Shown(w->Picture("Image1", tatayoko::CellPictureIndex(9, 9))));
    PictureBox* blocked = w->Picture("Image1", tatayoko::CellPictureIndex(3, 2));
    QVERIFY(w->Shown(blocked));
    QVERIFY(ShowsPicture(blocked, tatayoko::kBlockedCell));

    // What the player sees: the window's green at a hole, a cell picture next to it.
    const QImage seen = w->form->centralWidget()->grab().toImage();
    // A hidden picture keeps its geometry, so the centre of a hole can be found through the cell
    // that is not shown there.
    const auto centre = [&](int x, int y) {
      PictureBox* cell = w->Picture("Image1", tatayoko::CellPictureIndex(x, y));
      return seen.pixelColor(cell->geometry().center());
    };
    QCOMPARE(centre(2, 1), QColor(0x00, 0x80, 0x00));
    QCOMPARE(centre(1, 3), QColor(0x00, 0x80, 0x00));
    QCOMPARE(centre(1, 1), CellImage(tatayoko::kEmpty).pixelColor(50, 50));

    // The scroll bar never goes past the library.
    w->Scroll()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Already at the maximum of 3, so a further step has no effect.
    QCOMPARE(w->Scroll()->value(), 3);
  }

  void scrollBarHasNoMenuOfItsOwn() {
    auto w = Open();
    QVERIFY(w->Show());
    QString popup;
    // Set before the click because a context menu runs its own event loop and would hold the test
    // up. The timer then notes the class of the popup and closes it.
    QTimer::singleShot(200, w->form.get(), [&] {
      if (QWidget* menu = QApplication::activePopupWidget()) {
        popup = menu->metaObject()->className();
        menu->close();
      }
    });
    const QPoint at = w->Scroll()->mapTo(w->form.get(), w->Scroll()->rect().center());
    QTest::mouseClick(w->form->windowHandle(), Qt::RightButton, {}, at);
    // Longer than the 200 milliseconds above, so the lambda has run while the variables it refers
    // to still exist.
    QTest::qWait(300);
    QVERIFY2(popup.isEmpty(), qPrintable(popup));
    QCOMPARE(w->Scroll()->value(), 1);
    QCOMPARE(w->Text("Label3"), QStringLiteral("1"));
  }

  // A keyboard player: Tab gives the scroll bar the focus, the arrow and page keys choose the
  // board with the same change as a click, and the menus keep their access keys.
  void keyboardChoosesTheBoard() {
    auto w = Open();
    QVERIFY(w->Show());
    w->form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->form.get()));
    QWindow* window = w->form->windowHandle();
    // Gives Tab a known starting point, whatever had the focus when the window became active.
    w->form->centralWidget()->setFocus();
    QTest::keyClick(window, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->Scroll());

    // An ended game, then the right arrow: board 2 and no game, as after a click.
    w->settings.PlayerKind = {0, tatayoko::kPerson, tatayoko::kPerson};
    w->Start();
    // The start disabled the scroll bar, so the key must leave the board in play alone.
    QTest::keyClick(window, Qt::Key_Right);  // disabled during the game: nothing
    QCOMPARE(w->Text("Label3"), QStringLiteral("1"));
    // These three clicks finish the game, which enables the scroll bar again.
    w->ClickSlot(kVert11);
    w->ClickSlot(kHoriz21);
    w->ClickSlot(kVert22);
    QVERIFY(w->Shown(w->Label("Label8")));
    // The scroll bar lost the focus when it was disabled; Tab brings it back.
    QTest::keyClick(window, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->Scroll());
    QTest::keyClick(window, Qt::Key_Right);
    QCOMPARE(w->Text("Label3"), QStringLiteral("2"));
    // The label and the engine's state are both checked, since a label alone could change without
    // the game following.
    QCOMPARE(w->form->GetGame().State().BoardNo, 2);
    QCOMPARE(w->CountShownSlots(), 0);
    QVERIFY(!w->Shown(w->Label("Label8")));
    QVERIFY(!w->Shown(w->Label("Label7(2)")));
    QCOMPARE(w->CountShown("Image1", tatayoko::kCellPictureCount), 81);

    // Starts from board 2. The second Right finds the bar at its maximum and stays on 3; a page is
    // one board here, so Page Down and Page Up move like the arrows.
    const struct {
      Qt::Key key;
      const char* board;
    } steps[] = {{Qt::Key_Right, "3"},    {Qt::Key_Right, "3"},  {Qt::Key_Left, "2"},
                 {Qt::Key_PageDown, "3"}, {Qt::Key_PageUp, "2"}, {Qt::Key_End, "3"},
                 {Qt::Key_Home, "1"}};
    for (const auto& step : steps) {
      QTest::keyClick(window, step.key);
      QCOMPARE(w->Text("Label3"), QString::fromLatin1(step.board));
      QCOMPARE(w->form->GetGame().State().BoardNo, w->Text("Label3").toInt());
    }

    // Alt+G still opens the game menu while the scroll bar has the focus.
    QCOMPARE(QApplication::focusWidget(), w->Scroll());
    QTest::keyClick(window, Qt::Key_G, Qt::AltModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(),
                 static_cast<QWidget*>(w->Find<QMenu>(QStringLiteral("メニューゲーム"))));
    // An open menu would keep taking the input, so it is closed before the window goes away.
    QApplication::activePopupWidget()->close();
  }

  // The board changes when the thumb is let go, not at every step of the drag.
  void draggingTheThumbChangesTheBoardOnRelease() {
    auto w = Open();
    QVERIFY(w->Show());
    QScrollBar* bar = w->Scroll();
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                     QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                      QStyle::SC_ScrollBarGroove, bar);
    QVERIFY(thumb.isValid() && groove.isValid());
    // Counts changes of the value, which is separate from sliderPosition() while the thumb is
    // held.
    QSignalSpy changes(bar, &QScrollBar::valueChanged);
    QWindow* window = w->form->windowHandle();
    // Turns an x within the bar into a point of the window, at the height of the thumb.
    const auto at = [&](int x) { return bar->mapTo(w->form.get(), QPoint(x, thumb.center().y())); };
    QTest::mousePress(window, Qt::LeftButton, {}, at(thumb.center().x()));
    // Moves two pixels at a time to the end of the groove. The checks inside the loop show that
    // none of these steps reaches the game.
    for (int x = thumb.center().x() + 2; x <= groove.right(); x += 2) {
      QTest::mouseMove(window, at(x));
      QCOMPARE(changes.count(), 0);
      QCOMPARE(w->Text("Label3"), QStringLiteral("1"));
      QCOMPARE(w->form->GetGame().State().BoardNo, 1);
    }
    // Without this the loop could pass simply because the mouse moves were not taken as a drag.
    QVERIFY(bar->sliderPosition() > 1);  // the thumb did move
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(groove.right()));
    // One change for the whole drag, from 1 straight to 3, with no stop at board 2.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(w->Text("Label3"), QStringLiteral("3"));
    QCOMPARE(w->form->GetGame().State().BoardNo, 3);
  }

  // A game started from the keyboard while the thumb is being dragged: the board in play is
  // the one shown, and neither the start nor letting go afterwards changes it.
  void startDuringADragKeepsTheBoard() {
    auto w = Open();
    QVERIFY(w->Show());
    w->settings.PlayerKind = {0, tatayoko::kPerson, tatayoko::kPerson};
    QScrollBar* bar = w->Scroll();
    const QRect thumb = ThumbOf(bar);
    QSignalSpy changes(bar, &QScrollBar::valueChanged);
    QWindow* window = w->form->windowHandle();
    const auto at = [&](int x) { return bar->mapTo(w->form.get(), QPoint(x, thumb.center().y())); };
    QTest::mousePress(window, Qt::LeftButton, {}, at(thumb.center().x()));
    QTest::mouseMove(window, at(bar->width() - 20));
    // The drag is under way with a position the game has not been told of, which is the state the
    // start has to cope with.
    QVERIFY(bar->sliderPosition() > 1);
    w->Start();
    QCOMPARE(changes.count(), 0);
    QCOMPARE(w->form->GetGame().State().BoardNo, 1);
    QCOMPARE(w->Text("Label3"), QStringLiteral("1"));
    // The thumb goes back to the board in play, so no dragged position is left for the release to
    // apply.
    QCOMPARE(bar->sliderPosition(), 1);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(bar->width() - 20));
    // The release arrives while the bar is disabled and has to be without effect.
    QCOMPARE(changes.count(), 0);
    QVERIFY(w->form->GetGame().Playing());
    QCOMPARE(w->CountShownSlots(), tatayoko::kSlotCount);
    // Nine cells are those of board 1, so the playing field is the one that was on view.
    QCOMPARE(w->CountShown("Image1", tatayoko::kCellPictureCount), 9);

    // Played to the end, the scroll bar works again as before.
    w->ClickSlot(kVert11);
    w->ClickSlot(kHoriz21);
    w->ClickSlot(kVert22);
    QVERIFY(w->Shown(w->Label("Label8")));
    // Enabling the bar at the end of the game must not bring the abandoned drag back as a change
    // of board.
    QCOMPARE(changes.count(), 0);
    // A click away from the bar is one more chance for a leftover drag to take effect. A change of
    // board would hide the winner, so the winner still showing proves there was none.
    w->ClickOn(w->Label("Label7(0)"));
    QVERIFY(w->Shown(w->Label("Label8")));
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(w->Text("Label3"), QStringLiteral("2"));
  }

  void windowCannotShrinkBelowItsLayout() {
    auto w = Open();
    QVERIFY(w->Show());
    // Far below the layout; the minimum size has to stop it.
    w->form->resize(200, 100);
    QTest::qWait(50);
    // 14535 / 15 = 969 and 10695 / 15 = 713 pixels.
    QVERIFY(w->form->centralWidget()->width() >= 969);  // 14535 by 10695 twips
    QVERIFY(w->form->centralWidget()->height() >= 713);
    QVERIFY(w->form->minimumSize().width() >= 969);
    // The menu bar takes its height from the window above the central widget, so it is added to
    // the 713.
    QVERIFY(w->form->minimumSize().height() >= 713 + w->form->menuBar()->height());
    // Larger stays allowed, and moves nothing.
    w->form->resize(1400, 1000);
    QTRY_COMPARE(w->form->size(), QSize(1400, 1000));
  }

  // What a screen reader is told; none of it is drawn.
  void controlsHaveJapaneseAccessibleNames() {
    auto w = Open();
    QVERIFY(w->Show());
    // A missing interface gives a visible marker, so the failed comparison shows the cause and the
    // test does not follow a null pointer.
    const auto said = [&](const QString& name, QAccessible::Text what) {
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w->Find<QWidget>(name));
      return face != nullptr ? face->text(what) : QStringLiteral("(no interface)");
    };
    // An empty description is also an expectation: that control must say nothing more than its
    // name. Image2(1) and Image2(81) stand for the two directions a slot can have.
    const struct {
      const char* control;
      const char* name;
      const char* description;
    } rows[] = {
        {"Image1(0)", "マス 1列目 1行目", "空きマス"},
        {"Image1(80)", "マス 9列目 9行目", ""},
        {"Image2(1)", "ドミノを置く場所 ヨコ 2列目 1行目と3列目 1行目",
         "クリックすると、この二つのマスにドミノを置きます"},
        {"Image2(81)", "ドミノを置く場所 タテ 2列目 2行目と2列目 3行目",
         "クリックすると、この二つのマスにドミノを置きます"},
        {"Image3(72)", "ドミノ タテ 1列目 1行目と1列目 2行目", ""},
        {"HScroll1", "ボードの選択 1番（全3ボード）",
         "左右の矢印キーとPage Up、Page Downでボードを選びます"},
        {"Label3", "1", "選んでいるボードの番号"},
        {"Label5", "1", "いまの手数"},
        {"Label7(0)", "先手", ""},
        {"Label1", "タタヨコTatayoko", "ゲームの題名"},
        {"Label8", "", "勝ったプレイヤー"},
    };
    for (const auto& row : rows) {
      const QString control = QString::fromUtf8(row.control);
      QCOMPARE(said(control, QAccessible::Name), QString::fromUtf8(row.name));
      QCOMPARE(said(control, QAccessible::Description), QString::fromUtf8(row.description));
    }
    // The scroll bar's name follows the board, and the dominoes and chips are told by colour.
    w->settings.PlayerKind = {0, tatayoko::kPerson, tatayoko::kPerson};
    // The board is changed before the start, because the bar is disabled during a game. It then
    // goes back to board 1, where the slots used below lie.
    w->Scroll()->setValue(2);
    QCOMPARE(said("HScroll1", QAccessible::Name), QStringLiteral("ボードの選択 2番（全3ボード）"));
    w->Scroll()->setValue(1);
    w->Start();
    w->ClickSlot(kVert11);
    QCOMPARE(said(QStringLiteral("Image3(%1)").arg(kVert11), QAccessible::Description),
             QStringLiteral("赤のドミノ"));

    // A slot is a button that assistive technology can press; cells and dominoes are pictures.
    const auto face = [&](const char* array, int index) {
      return QAccessible::queryAccessibleInterface(w->Picture(array, index));
    };
    QCOMPARE(face("Image1", 0)->role(), QAccessible::Graphic);
    QCOMPARE(face("Image3", kHoriz21)->role(), QAccessible::Graphic);
    // Slot (2,1) is free and horizontal, so it is a legal move for the second player, whose turn
    // it is.
    QAccessibleInterface* slot = face("Image2", kHoriz21);
    QCOMPARE(slot->role(), QAccessible::Button);
    QVERIFY(slot->actionInterface() != nullptr);
    QCOMPARE(slot->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
    // Pressed without a mouse event, yet it has to go through as a full move: the domino shows and
    // the move number goes from 2 to 3.
    slot->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(w->Shown(w->Picture("Image3", kHoriz21)));  // 後手 laid its domino
    QCOMPARE(w->Text("Label5"), QStringLiteral("3"));
  }

  void personAgainstPersonByClicks() {
    auto w = Open();
    QVERIFY(w->Show());
    // The two seats are entries 1 and 2; the leading 0 fills the entry in front of them.
    w->settings.PlayerKind = {0, tatayoko::kPerson, tatayoko::kPerson};
    w->settings.ShowOrder = 1;

    // Used for both games below, so the replay is held to the same moves and the same result.
    const auto playToTheEnd = [&] {
      w->ClickSlot(kVert11);   // 先手: (1,1)-(1,2)
      w->ClickSlot(kHoriz21);  // 後手: (2,1)-(3,1)
      w->ClickSlot(kVert22);   // 先手: (2,2)-(2,3); 後手 has no place left
    };

    w->Start();
    // The count is that of the whole 9 by 9 field, although board 1 has room for few of them.
    QCOMPARE(w->CountShownSlots(), tatayoko::kSlotCount);
    QVERIFY(!w->Scroll()->isEnabled());
    QVERIFY(!w->OptionsEnabled());
    QCOMPARE(w->Text("Label7(2)"), QStringLiteral("Human1"));
    QCOMPARE(w->Text("Label7(3)"), QStringLiteral("Human2"));
    QVERIFY(w->Shown(w->Label("Label7(2)")) && w->Shown(w->Label("Label7(3)")));

    // The first player may not lay a horizontal domino: one beep, nothing placed.
    const int beepsBefore = w->platform.beeps();
    // The cells are free; the move is refused for its direction alone.
    w->ClickSlot(kHoriz21);
    QCOMPARE(w->platform.beeps(), beepsBefore + 1);
    QCOMPARE(w->CountShownDominoes(), 0);

    playToTheEnd();
    QCOMPARE(w->CountShownDominoes(), 3);
    QVERIFY(ShowsPicture(w->Picture("Image3", kVert11), tatayoko::kRedDomino));
    QVERIFY(ShowsPicture(w->Picture("Image3", kHoriz21), tatayoko::kBlueDomino));
    QVERIFY(ShowsPicture(w->Picture("Image3", kVert22), tatayoko::kRedDomino));
    // The numbers on the dominoes use full-width digits, unlike the move number in the panel.
    QCOMPARE(w->Text(QStringLiteral("Label6(%1)").arg(kVert11)), QStringLiteral("１"));
    QCOMPARE(w->Text(QStringLiteral("Label6(%1)").arg(kHoriz21)), QStringLiteral("２"));
    QCOMPARE(w->Text(QStringLiteral("Label6(%1)").arg(kVert22)), QStringLiteral("３"));
    QVERIFY(w->Shown(w->Label(QStringLiteral("Label6(%1)").arg(kVert22))));
    QCOMPARE(w->Text("Label5"), QStringLiteral("3"));  // the winning move keeps its number
    QCOMPARE(w->Text("Label8"), QStringLiteral("Human1の勝ち！"));
    QVERIFY(w->Shown(w->Label("Label8")));
    // Counted from the value before the first click: one for the refused move and three more by
    // the end of the game.
    QCOMPARE(w->platform.beeps(), beepsBefore + 1 + 3);
    QVERIFY(w->Scroll()->isEnabled());
    QVERIFY(w->OptionsEnabled());
    // The end of a game leaves the slots on view. A change of board is what hides them, as checked
    // at the end.
    QCOMPARE(w->CountShownSlots(), tatayoko::kSlotCount);

    // A new start replays the same board from move 1.
    w->Start();
    QCOMPARE(w->Text("Label5"), QStringLiteral("1"));
    QCOMPARE(w->Text("Label3"), QStringLiteral("1"));
    QCOMPARE(w->CountShownDominoes(), 0);
    // With the order shown, the old numbers must be emptied as well, or the next game would show
    // them again.
    QVERIFY(w->Text(QStringLiteral("Label6(%1)").arg(kVert11)).isEmpty());
    QVERIFY(!w->Shown(w->Label("Label8")));
    QCOMPARE(w->CountShown("Image1", tatayoko::kCellPictureCount), 9);
    playToTheEnd();
    QCOMPARE(w->Text("Label8"), QStringLiteral("Human1の勝ち！"));

    // After the end the scroll bar works again; a board change clears the game away.
    w->Scroll()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(w->Text("Label3"), QStringLiteral("2"));
    QCOMPARE(w->CountShownSlots(), 0);
    QCOMPARE(w->CountShownDominoes(), 0);
    QVERIFY(!w->Shown(w->Label("Label7(2)")));
    QVERIFY(!w->Shown(w->Label("Label7(3)")));
    QVERIFY(!w->Shown(w->Label("Label8")));
    QCOMPARE(w->CountShown("Image1", tatayoko::kCellPictureCount), 81);
  }

  void clicksLandOnTheTopmostControl() {
    auto w = Open();
    QVERIFY(w->Show());
    w->settings.PlayerKind = {0, tatayoko::kPerson, tatayoko::kPerson};
    w->settings.ShowOrder = 1;
    w->Start();
    QWidget* client = w->form->centralWidget();
    PictureBox* slot = w->Picture("Image2", kVert11);
    // The slot's top row overlaps cell (1,1): the slot lies above the cell.
    const QPoint overlap(slot->geometry().center().x(), slot->geometry().top());
    // The slot begins at 1440 / 15 = 96, and the cell covers the pixel rows 40 to 96, so they
    // share exactly that row. This makes sure the click below lands where both lie.
    QVERIFY(w->Picture("Image1", 0)->geometry().contains(overlap));
    // childAt() gives the topmost visible child, the same choice a mouse click leads to.
    QCOMPARE(client->childAt(overlap), slot);
    QTest::mouseClick(w->form->windowHandle(), Qt::LeftButton, {},
                      client->mapTo(w->form.get(), overlap));
    QVERIFY(w->Shown(w->Picture("Image3", kVert11)));

    // Now the domino covers the slot, and its number lies on the domino.
    QCOMPARE(client->childAt(slot->geometry().topLeft()), w->Picture("Image3", kVert11));
    // The number is smaller than the slot is wide: the slot's corner lies outside it and shows the
    // domino, while its centre lies under the number.
    QCOMPARE(client->childAt(slot->geometry().center()),
             w->Label(QStringLiteral("Label6(%1)").arg(kVert11)));
    // A click on the placed domino reaches no slot: no beep, nothing changes.
    const int beeps = w->platform.beeps();
    // Aimed at the slot's centre, so it is the number on the domino that gets this click.
    w->ClickSlot(kVert11);
    QCOMPARE(w->platform.beeps(), beeps);
    QCOMPARE(w->Text("Label5"), QStringLiteral("2"));
  }

  // Follows one exchange of moves with the pause stopped in the middle, then starts anew during a
  // pause to see that the old answer does not reach the new game.
  void personAgainstComputerWithAShortPause() {
    auto w = Open(0.05);
    QVERIFY(w->Show());
    w->Scroll()->setValue(2);  // 9 by 9: no answer can end the game
    w->Start();                // defaults: 先手 is the person, 後手 the computer
    QCOMPARE(w->Text("Label7(2)"), QStringLiteral("YOU"));
    QCOMPARE(w->Text("Label7(3)"), QStringLiteral("COM"));

    // Must come before the click, because the click is what starts the timer for the computer's
    // move.
    w->platform.frozen = true;
    w->ClickSlot(kVert11);
    QVERIFY(w->form->GetGame().ComputerMovePending());
    QCOMPARE(w->CountShownDominoes(), 1);
    QCOMPARE(w->Text("Label5"), QStringLiteral("2"));

    // During the pause clicks change nothing, also one that would fit the computer's seat.
    const tatayoko::Grid before = w->form->GetGame().State().Board;
    // Read after the first move, so the comparison below covers the clicks during the pause alone.
    const int beeps = w->platform.beeps();
    w->ClickSlot(kVert22);
    // Slot (2,1) would be a legal move for the second seat, so it is refused because of whose turn
    // it is and not because of where it lies.
    w->ClickSlot(kHoriz21);
    QCOMPARE(w->CountShownDominoes(), 1);
    QVERIFY(w->form->GetGame().State().Board == before);
    QCOMPARE(w->platform.beeps(), beeps);
    // The pause begins to run now, so the computer cannot have answered during the checks above.
    w->platform.Thaw();

    // Then the computer answers with one horizontal domino in blue.
    QTRY_COMPARE(w->Text("Label5"), QStringLiteral("3"));
    QCOMPARE(w->CountShownDominoes(), 2);
    // Looks for the one domino besides the person's. The test cannot know its slot beforehand and
    // so checks its direction and colour.
    int answer = -1;
    for (int i = 0; i < tatayoko::kSlotCount; ++i) {
      if (i != kVert11 && w->Shown(w->Picture("Image3", i)))
        answer = i;
    }
    // Horizontal slots have the indexes below kHorizontalSlotCount and the vertical ones follow,
    // so the range tells the direction.
    QVERIFY(answer >= 0 && answer < tatayoko::kHorizontalSlotCount);
    QVERIFY(ShowsPicture(w->Picture("Image3", answer), tatayoko::kBlueDomino));
    QVERIFY(!w->form->GetGame().ComputerMovePending());

    // The start command during a pause drops the pending move: a clean new game.
    w->Start();
    w->platform.frozen = true;
    w->ClickSlot(kVert11);
    QVERIFY(w->form->GetGame().ComputerMovePending());
    // The noted timer has to be cancelled here, which takes it out of the platform's map and
    // leaves Thaw() nothing to start.
    w->Start();
    w->platform.Thaw();
    QCOMPARE(w->CountShownDominoes(), 0);
    QCOMPARE(w->Text("Label5"), QStringLiteral("1"));
    // An answer that had survived the start would show up within this time.
    QTest::qWait(200);  // well past the shortened pause
    QCOMPARE(w->CountShownDominoes(), 0);
    QCOMPARE(w->Text("Label5"), QStringLiteral("1"));
    QVERIFY(!w->form->GetGame().ComputerMovePending());
    // The new game has to be playable as well: a move by the person is answered, which gives two
    // dominoes.
    w->ClickSlot(kVert11);
    QTRY_COMPARE(w->CountShownDominoes(), 2);
  }

  void helpWindowsHoldTheComputerMove_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("rules") << "メニュールール";
    QTest::newRow("version") << "メニューバージョン";
  }

  // Lets the computer's pause run out while a help window is open and checks that the move waits
  // until the window has closed.
  void helpWindowsHoldTheComputerMove() {
    QFETCH(QString, command);
    auto w = Open(0.05);
    QVERIFY(w->Show());
    w->Scroll()->setValue(2);  // 9 by 9: the computer's answer does not end the game
    w->Start();
    w->platform.frozen = true;
    w->ClickSlot(kVert11);
    QVERIFY(w->form->GetGame().ComputerMovePending());
    // Thawed at once so that the real timer runs and falls due under the open window. Freezing was
    // needed just to see the pending move for certain.
    w->platform.Thaw();

    QString movesWhileOpen;
    bool modal = false;
    // Queued before the command, because the command does not return while the dialog is open. It
    // runs inside the dialog's event loop, records the move number and closes the dialog.
    QTimer::singleShot(300, w->form.get(), [&] {  // long after the move fell due
      movesWhileOpen = w->Text("Label5");
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      modal = dialog != nullptr;
      if (dialog != nullptr)
        dialog->done(0);
    });
    w->Action(command)->trigger();  // returns when the window has closed
    QVERIFY(modal);
    // Still at move 2 with the window open, so the answer was held back.
    QCOMPARE(movesWhileOpen, QStringLiteral("2"));
    // Held back but not lost: it follows once the window is gone.
    QTRY_COMPARE(w->Text("Label5"), QStringLiteral("3"));
  }

  void settingsCommandOpensTheDialogOutsideAGame() {
    auto w = Open();
    QVERIFY(w->Show());
    int opened = 0;
    // The timer is set first, since the command blocks while the dialog is open. The count goes up
    // only if the active modal window really is a Form2.
    const auto openSettings = [&] {
      QTimer::singleShot(50, w->form.get(), [&] {
        if (auto* dialog = qobject_cast<tatayoko::Form2*>(QApplication::activeModalWidget())) {
          ++opened;
          dialog->done(0);
        }
      });
      w->Action(QStringLiteral("メニュー設定"))->trigger();
      // Outlasts the 50 milliseconds, so that when no dialog opens the timer still fires within
      // this call and not during a later one.
      QTest::qWait(100);
    };
    openSettings();
    QCOMPARE(opened, 1);

    // During a game the options menu is locked, its item with it.
    w->settings.PlayerKind = {0, tatayoko::kPerson, tatayoko::kPerson};
    w->Start();
    // Triggering a disabled action does nothing, so the count has to stay at 1.
    openSettings();
    QCOMPARE(opened, 1);
  }

  void exitCommandAndCloseButtonEndTheProgram() {
    auto w = Open();
    QVERIFY(w->Show());
    w->Action(QStringLiteral("メニュー終了"))->trigger();
    QCOMPARE(w->platform.quits, 1);
    // Closing the window takes another way than the menu command but has to reach the same Quit(),
    // which counts a second time.
    w->form->close();
    QCOMPARE(w->platform.quits, 2);
  }

  void brokenBoardFileStopsBeforeAnyWindow_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("where");
    // Promises two boards and stops after two rows of the first. The last line there is, the
    // fourth, is the one reported.
    QTest::newRow("file ends early")
        << QByteArray("2\n3 3\n1 1 1\n1 1 1\n") << true << "BANDATA.txt:4:";
    // The 9 stands on the fourth line: the count, the size, a good row and then this one.
    QTest::newRow("code out of range")
        << QByteArray("1\n2 2\n1 1\n1 9\n") << true << "BANDATA.txt:4:";
    // There is no line to point to, so the message needs to hold just the file name.
    QTest::newRow("no file") << QByteArray() << false << "BANDATA.txt";
  }

  // Runs the real program beside a faulty board file. It must end by itself with a failing status
  // and name the place of the fault on the error output.
  void brokenBoardFileStopsBeforeAnyWindow() {
    QFETCH(QByteArray, contents);
    QFETCH(bool, present);
    QFETCH(QString, where);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The program looks for its boards in its own folder, so it is copied next to each test file.
    // QFile::copy keeps the permissions, and with them the right to run.
    const QString program = folder.filePath(QStringLiteral("tatayoko"));
    QVERIFY(QFile::copy(QStringLiteral(TATAYOKO_BIN_DIR "/tatayoko"), program));
    if (present) {
      // The inner block closes the file, so its contents are on disk before the program starts.
      QFile file(folder.filePath(QStringLiteral("BANDATA.txt")));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(contents);
    }
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform needs no display, so a missing one cannot be the reason for the
    // failure.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(env);
    run.start(program, {});
    // A program that opened its window in spite of the file would not end, and this would fail
    // after 20 seconds.
    QVERIFY(run.waitForFinished(20000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QVERIFY(run.exitCode() != 0);
    const QString error = QString::fromUtf8(run.readAllStandardError());
    QVERIFY2(error.contains(where), qPrintable(error));
    QVERIFY(run.readAllStandardOutput().isEmpty());
  }

  void goodBoardFileOpensTheWindow() {
    // The counterpart of the failures above: the same copy with a sound file keeps running.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("tatayoko"));
    QVERIFY(QFile::copy(QStringLiteral(TATAYOKO_BIN_DIR "/tatayoko"), program));
    QVERIFY(QFile::copy(boards_.filePath(QStringLiteral("BANDATA.txt")),
                        folder.filePath(QStringLiteral("BANDATA.txt"))));
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(env);
    run.start(program, {});
    QVERIFY(run.waitForStarted());
    // A wait that times out is the success here: after a second and a half the program is still
    // running.
    QVERIFY(!run.waitForFinished(1500));
    // Nobody is there to close the window, so the process is ended by force and then waited for,
    // which also makes its error output complete.
    run.kill();
    QVERIFY(run.waitForFinished());
    // Only the board file's name is ruled out, so other messages from the toolkit do not fail the
    // test.
    QVERIFY(!QString::fromUtf8(run.readAllStandardError()).contains(QStringLiteral("BANDATA")));
  }
};

// Builds a full QApplication, which the widgets need, and runs the slots above.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
