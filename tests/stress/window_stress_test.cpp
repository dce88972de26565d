// The real main window on a real X server, played hard for a bounded time: computer moves
// with a short pause while clicks on random slots, start commands, board changes, settings
// changes and the help windows arrive at random moments, also in the middle of a pending
// computer move. After every action and every computer move the game must stay consistent,
// and the window must show exactly the game's board.
//
// TATAYOKO_STRESS_SEED replays a run's choices (the timing of the X server still varies);
// TATAYOKO_STRESS_SECONDS sets its length.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/types.h"
#include "platform/qt_platform.h"
#include "tests/support/game_audit.h"
#include "ui/form1.h"
#include "ui/layout.h"

using tatayoko::Form1;
using tatayoko::PictureBox;
using tatayoko::hardening::GameAudit;

namespace {

using Cause = GameAudit::Cause;

// The real platform with the computer's pause shortened, which reports each computer move
// once it has been played, and a quit that only counts.
class StressPlatform : public tatayoko::QtPlatform {
 public:
  double pauseScale = 0.05;
  std::function<void()> afterTimer;
  int quits = 0;

  TimerId StartTimer(double seconds, std::function<void()> onTimeout) override {
    return QtPlatform::StartTimer(seconds * pauseScale, [this, onTimeout = std::move(onTimeout)] {
      onTimeout();
      if (afterTimer)
        afterTimer();
    });
  }
  void Quit() override { ++quits; }
};

std::uint64_t SeedFromEnvironment() {
  const QByteArray given = qgetenv("TATAYOKO_STRESS_SEED");
  if (!given.isEmpty())
    return given.toULongLong();
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

int SecondsFromEnvironment() {
  bool ok = false;
  const int seconds = qEnvironmentVariableIntValue("TATAYOKO_STRESS_SECONDS", &ok);
  return ok && seconds > 0 ? seconds : 60;
}

}  // namespace

class WindowStressTest : public QObject {
  Q_OBJECT

 private:
  StressPlatform platform_;
  tatayoko::Settings settings_;
  std::unique_ptr<Form1> form_;
  std::unique_ptr<GameAudit> audit_;
  std::mt19937_64 random_;
  std::uint64_t seed_ = 0;
  QString fault_;
  QString lastAction_;
  bool helpOpen_ = false;
  std::array<QImage, tatayoko::kLargestCellCode + 1> pictures_;

  // Counts of what was sent.
  int actions_ = 0, clicks_ = 0, starts_ = 0, boardChanges_ = 0, settingsChanges_ = 0,
      helpWindows_ = 0, computerMoves_ = 0, clicksDuringHelp_ = 0, clicksReceived_ = 0,
      personMoves_ = 0;

  int Draw(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
  bool Chance(int percent) { return Draw(100) < percent; }

  tatayoko::Game& Game() { return form_->GetGame(); }
  template <typename T>
  T* Find(const QString& name) const {
    T* child = form_->findChild<T*>(name);
    if (child == nullptr)
      qFatal("no control named %s", qPrintable(name));
    return child;
  }
  PictureBox* Picture(const char* array, int index) const {
    return Find<PictureBox>(QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index));
  }
  QScrollBar* Scroll() const { return Find<QScrollBar>(QStringLiteral("HScroll1")); }
  QAction* Action(const char* name) const { return Find<QAction>(QString::fromUtf8(name)); }
  bool OptionsEnabled() const {
    return Find<QMenu>(QStringLiteral("メニューオプション"))->menuAction()->isEnabled();
  }

  // Keeps the first fault, with what led to it.
  void Note(const std::string& fault) {
    if (fault.empty() || !fault_.isEmpty())
      return;
    fault_ = QStringLiteral("%1 (action %2: %3)")
                 .arg(QString::fromStdString(fault))
                 .arg(actions_)
                 .arg(lastAction_);
  }

  bool ShowsPicture(const PictureBox* box, int code) const {
    return box->Picture().toImage().convertToFormat(QImage::Format_ARGB32) == pictures_[code];
  }

  // The window against the game: every shown domino covers two cells that hold a domino and
  // no other shown domino, there is one for each placement, the cells that no domino covers
  // show their codes, and the move counter shows the move number.
  std::string CheckWindow() const {
    const tatayoko::GameState& s = form_->GetGame().State();
    tatayoko::Grid covered;
    int dominoes = 0;
    for (int slot = 0; slot < tatayoko::kSlotCount; ++slot) {
      const PictureBox* domino = Picture("Image3", slot);
      if (domino->isHidden())
        continue;
      ++dominoes;
      const tatayoko::Placement p = tatayoko::DecodeSlot(slot);
      const int x2 = tatayoko::SecondX(p);
      const int y2 = tatayoko::SecondY(p);
      const int code = s.Board(p.x, p.y);
      if (code < tatayoko::kRedDomino || code > tatayoko::kBrownDomino || s.Board(x2, y2) != code)
        return "domino picture " + std::to_string(slot) + " lies where the board has no domino";
      if (covered(p.x, p.y) != 0 || covered(x2, y2) != 0)
        return "domino picture " + std::to_string(slot) + " lies on a covered cell";
      if (!ShowsPicture(domino, code))
        return "domino picture " + std::to_string(slot) + " has the wrong colour";
      covered(p.x, p.y) = covered(x2, y2) = 1;
    }
    if (dominoes != audit_->moves()) {
      return std::to_string(dominoes) + " domino pictures shown after " +
             std::to_string(audit_->moves()) + " placements";
    }
    for (int x = 1; x <= tatayoko::kMaxSide; ++x) {
      for (int y = 1; y <= tatayoko::kMaxSide; ++y) {
        const PictureBox* cell = Picture("Image1", tatayoko::CellPictureIndex(x, y));
        const int code = s.Board(x, y);
        if (covered(x, y) != 0)
          continue;
        if (cell->isHidden() != (code == tatayoko::kNoCell))
          return "cell " + tatayoko::hardening::Cell(x, y) + " shown wrongly";
        if (code != tatayoko::kNoCell && !ShowsPicture(cell, code))
          return "cell " + tatayoko::hardening::Cell(x, y) + " shows the wrong picture";
      }
    }
    const QString moveNo = Find<QLabel>(QStringLiteral("Label5"))->text();
    if (moveNo != QString::number(s.MoveNo))
      return "the move counter shows " + moveNo.toStdString();
    return {};
  }

  void Check(Cause cause) {
    const int before = audit_->moves();
    Note(audit_->AfterEvent(cause));
    Note(CheckWindow());
    if (audit_->moves() > before)
      ++(cause == Cause::kClick ? personMoves_ : computerMoves_);
  }

  // Half the clicks aim at a place the seat to move may take, so that games between people
  // get on and end; the others fall anywhere.
  int ChooseSlot() {
    if (Chance(50)) {
      const tatayoko::GameState& s = Game().State();
      const int rule = settings_.PlaceRule;
      std::vector<int> open;
      for (int slot = 0; slot < tatayoko::kSlotCount; ++slot) {
        const tatayoko::Placement p = tatayoko::DecodeSlot(slot);
        if (tatayoko::SecondX(p) > s.BoardWidth || tatayoko::SecondY(p) > s.BoardHeight)
          continue;
        if (rule == tatayoko::kFixedRule &&
            p.orientation != (s.Turn == 1 ? tatayoko::kVertical : tatayoko::kHorizontal)) {
          continue;
        }
        if (s.Board(p.x, p.y) == tatayoko::kEmpty &&
            s.Board(tatayoko::SecondX(p), tatayoko::SecondY(p)) == tatayoko::kEmpty) {
          open.push_back(slot);
        }
      }
      if (!open.empty())
        return open[static_cast<std::size_t>(Draw(static_cast<int>(open.size())))];
    }
    return Draw(tatayoko::kSlotCount);
  }

  // Actions.

  void ClickSlot(int index) {
    // Sent to the window where the slot lies: the topmost shown control there takes it, so a
    // hidden slot or one under a domino gets nothing, as for a player.
    PictureBox* slot = Picture("Image2", index);
    const QPoint at = slot->mapTo(form_.get(), slot->rect().center());
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, at);
  }

  void Start() {
    Action("メニュースタート")->trigger();
    Note(audit_->AfterStart());
    Note(CheckWindow());
  }

  // False when the scroll bar already stood at the board drawn, so nothing changed.
  bool ChangeBoard() {
    QScrollBar* scroll = Scroll();
    const int before = scroll->value();
    const int value = 1 + Draw(scroll->maximum());
    scroll->setValue(value);
    if (value == before)
      return false;
    Note(audit_->AfterReset());
    Note(CheckWindow());
    return true;
  }

  void ChangeSettings() {
    settings_.PlayerKind = {0, Chance(65) ? 1 : 0, Chance(65) ? 1 : 0};
    settings_.CompLevel = 1 + Draw(3);
    settings_.ShowOrder = Draw(2);
    settings_.ChipCount = Draw(3);
    settings_.PlaceRule = Draw(2);
    settings_.DominoColor = Chance(50) ? std::array<int, 3>{0, 2, 3} : std::array<int, 3>{0, 4, 4};
  }

  void OpenHelpWindow() {
    const char* which = Chance(50) ? "メニュールール" : "メニューバージョン";
    // Modal: the window is closed from a timer started before it opens. A click meant for the
    // board while it is open must not reach the game.
    const int closeAfter = 5 + Draw(150);
    const int clickAfter = Draw(closeAfter);
    const int slot = Draw(tatayoko::kSlotCount);
    QTimer::singleShot(clickAfter, this, [this, slot] {
      if (QApplication::activeModalWidget() == nullptr)
        return;
      ++clicksDuringHelp_;
      const tatayoko::Grid before = Game().State().Board;
      ClickSlot(slot);
      if (Game().State().Board != before)
        Note("a click reached the board while a help window was open");
    });
    QTimer::singleShot(closeAfter, this, &WindowStressTest::CloseHelpWindow);
    helpOpen_ = true;
    QElapsedTimer open;
    open.start();
    Action(which)->trigger();
    helpOpen_ = false;
    if (open.elapsed() > 20000)
      Note("a help window stayed open for " + std::to_string(open.elapsed()) + " ms");
    // A computer move that fell due while the window was open is played as it closes.
    Check(Cause::kComputer);
  }

  void CloseHelpWindow() {
    if (!helpOpen_)
      return;
    if (QWidget* modal = QApplication::activeModalWidget()) {
      modal->close();
    } else {
      QTimer::singleShot(5, this, &WindowStressTest::CloseHelpWindow);
    }
  }

  void Act() {
    ++actions_;
    // While a game runs, mostly clicks and waits; between games, mostly new settings, boards
    // and starts. Weights: click, wait, start, board change, settings change, help window.
    static constexpr std::array<int, 6> kPlaying{64, 30, 1, 0, 0, 5};
    static constexpr std::array<int, 6> kBetween{25, 10, 20, 20, 20, 5};
    const std::array<int, 6>& weights = Game().Playing() ? kPlaying : kBetween;
    int kind = Draw(100);
    int action = 0;
    while (kind >= weights[static_cast<std::size_t>(action)])
      kind -= weights[static_cast<std::size_t>(action++)];
    switch (action) {
      case 0: {
        const int slot = ChooseSlot();
        lastAction_ = QStringLiteral("click on slot %1").arg(slot);
        ++clicks_;
        ClickSlot(slot);
        break;
      }
      case 1: {
        const int ms = Draw(120);
        lastAction_ = QStringLiteral("wait %1 ms").arg(ms);
        QTest::qWait(ms);
        break;
      }
      case 2:
        lastAction_ = QStringLiteral("start");
        ++starts_;
        Start();
        break;
      case 3:
        lastAction_ = QStringLiteral("board change");
        if (Scroll()->isEnabled() && ChangeBoard())
          ++boardChanges_;
        break;
      case 4:
        // Between games only: the new settings take effect with a start or a board change.
        lastAction_ = QStringLiteral("settings change");
        if (OptionsEnabled()) {
          ++settingsChanges_;
          ChangeSettings();
          if (Scroll()->isEnabled() && Chance(30) && ChangeBoard()) {
            ++boardChanges_;
          } else {
            ++starts_;
            Start();
          }
        }
        break;
      default:
        lastAction_ = QStringLiteral("help window");
        ++helpWindows_;
        OpenHelpWindow();
        break;
    }
    // Every change has been checked where it came from; nothing may have changed since.
    Check(Cause::kComputer);
  }

 private slots:
  void initTestCase() {
    tatayoko::InstallFontSubstitutions();
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    for (int code = 1; code <= tatayoko::kLargestCellCode; ++code) {
      pictures_[code] = QImage(QStringLiteral(":/cells/cell%1.png").arg(code))
                            .convertToFormat(QImage::Format_ARGB32);
    }
  }

  void randomPlayKeepsTheGameConsistent() {
    seed_ = SeedFromEnvironment();
    random_.seed(seed_);
    const int seconds = SecondsFromEnvironment();
    qInfo("window stress: seed %llu (TATAYOKO_STRESS_SEED=%llu replays its choices), %d s",
          static_cast<unsigned long long>(seed_), static_cast<unsigned long long>(seed_), seconds);

    form_ = std::make_unique<Form1>(settings_, platform_);
    QVERIFY2(form_->Load(), "BANDATA.txt did not load from the program's folder");
    audit_ = std::make_unique<GameAudit>(form_->GetGame(), settings_);
    platform_.afterTimer = [this] { Check(Cause::kComputer); };
    // A slot's click is checked as soon as the game has handled it, before the test's click
    // lets pending events (and with them the computer's next move) run.
    for (int slot = 0; slot < tatayoko::kSlotCount; ++slot) {
      connect(Picture("Image2", slot), &PictureBox::Clicked, this, [this] {
        ++clicksReceived_;
        Check(Cause::kClick);
      });
    }
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    Note(audit_->AfterReset());
    settings_.PlayerKind = {0, 1, 1};

    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000LL && fault_.isEmpty())
      Act();
    // Let the last pending moves land and be checked.
    QTest::qWait(200);
    platform_.afterTimer = nullptr;

    qInfo(
        "window stress: %d actions sent in %.1f s: %d slot clicks (%d reached a slot), %d starts, "
        "%d board "
        "changes, %d settings changes, %d help windows (%d clicks while open); %d moves by "
        "click and %d computer moves played",
        actions_, clock.elapsed() / 1000.0, clicks_, clicksReceived_, starts_, boardChanges_,
        settingsChanges_, helpWindows_, clicksDuringHelp_, personMoves_, computerMoves_);
    if (!fault_.isEmpty()) {
      QFAIL(qPrintable(QStringLiteral("seed %1: %2").arg(seed_).arg(fault_)));
    }
    QCOMPARE(platform_.quits, 0);
    // The run must have reached the parts it is meant to stress.
    QVERIFY(starts_ > 0 && clicksReceived_ > 0 && computerMoves_ > 0 && helpWindows_ > 0);
    form_.reset();
  }
};

QTEST_MAIN(WindowStressTest)
#include "window_stress_test.moc"
