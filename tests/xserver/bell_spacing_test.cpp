// The beeps as the X server gets them: a listener of its own on the server records every
// bell with the server's time, while a game is played on the real main window.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "game/types.h"
#include "platform/qt_platform.h"
#include "tests/xserver/bell_listener.h"
#include "ui/form1.h"
#include "ui/layout.h"

namespace {

// A 3 by 3 board: three moves end a game between two persons.
const char kBoards[] = "1\n3 3\n1 1 1\n1 1 1\n1 1 1\n";

// The toolkit's bell only, so that every beep reaches the X server whatever sound system
// the machine has.
class BellPlatform : public tatayoko::QtPlatform {
 public:
  explicit BellPlatform(BeepSound sound = BeepSound::ToolkitBell) : QtPlatform(sound) {}
  std::string folder;
  std::string ProgramFolder() override { return folder; }
  void Quit() override {}
};

QString Gaps(const std::vector<unsigned long>& times) {
  QStringList gaps;
  for (std::size_t i = 1; i < times.size(); ++i)
    gaps << QString::number(static_cast<long>(times[i] - times[i - 1]));
  return gaps.join(QStringLiteral(", "));
}

}  // namespace

class BellSpacingTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir sound_;

  // Points the sound library's output at `config`, an ALSA configuration of this test's.
  void UseSoundConfig(const QByteArray& config) {
    const QString path = sound_.filePath(QStringLiteral("asound.conf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(config);
    file.close();
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(path));
  }

 private slots:
  void initTestCase() {
    tatayoko::InstallFontSubstitutions();
    QVERIFY(sound_.isValid());
  }

  // With a sound device the desktop's theme plays the bell, and the X server rings none.
  void themeBellPlaysWhereThereIsSound() {
    const QString recorded = sound_.filePath(QStringLiteral("bell.raw"));
    UseSoundConfig("pcm.!default { type file slave.pcm \"silence\" file \"" +
                   QFile::encodeName(recorded) + "\" format \"raw\" }\n" +
                   "pcm.silence { type null }\n");
    tatayoko::testing::BellListener listener;
    QVERIFY(listener.Open());
    BellPlatform platform(BellPlatform::BeepSound::DesktopTheme);
    platform.Beep();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(recorded).size() > 1000, 3000);  // the bell's samples
    QTest::qWait(300);
    QCOMPARE(listener.Bells().size(), std::size_t{0});
  }

  // Without one the toolkit's bell stands in, each call, and still spaced.
  void toolkitBellStandsInWithoutSound() {
    UseSoundConfig("# no sound device\n");
    tatayoko::testing::BellListener listener;
    QVERIFY(listener.Open());
    BellPlatform platform(BellPlatform::BeepSound::DesktopTheme);
    platform.Beep();
    platform.Beep();
    platform.Beep();
    QTest::qWait(800);
    const std::vector<unsigned long> bells = listener.Bells();
    QCOMPARE(bells.size(), std::size_t{3});
    for (std::size_t i = 1; i < bells.size(); ++i)
      QVERIFY2(bells[i] - bells[i - 1] >= 120, qPrintable(Gaps(bells)));
  }

  void endOfGameBellsReachTheServerApart() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    tatayoko::testing::BellListener listener;
    QVERIFY2(listener.Open(), "no X server with the keyboard extension");

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("BANDATA.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kBoards);
    file.close();

    BellPlatform platform;
    platform.folder = folder.path().toStdString();
    tatayoko::Settings settings;
    auto form = std::make_unique<tatayoko::Form1>(settings, platform);
    QVERIFY(form->Load());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    settings.PlayerKind = {0, tatayoko::kPerson, tatayoko::kPerson};
    form->findChild<QAction*>(QStringLiteral("メニュースタート"))->trigger();
    const auto click = [&](int slot) {
      QWidget* target = form->findChild<QWidget*>(QStringLiteral("Image2(%1)").arg(slot));
      QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {},
                        target->mapTo(form.get(), target->rect().center()));
    };

    // A refused click: one bell.
    listener.Bells();
    click(tatayoko::HorizontalSlot(2, 1));
    QTest::qWait(400);
    QCOMPARE(listener.Bells().size(), std::size_t{1});

    click(tatayoko::VerticalSlot(1, 1));
    click(tatayoko::HorizontalSlot(2, 1));
    click(tatayoko::VerticalSlot(2, 2));  // the last move: 後手 has no place left
    // The winner is shown at once; the bells come after it, on their own.
    auto* winner = form->findChild<QLabel*>(QStringLiteral("Label8"));
    QVERIFY(!winner->isHidden());
    QCOMPARE(winner->text(), QStringLiteral("Human1の勝ち！"));
    QTest::qWait(800);
    const std::vector<unsigned long> bells = listener.Bells();
    qInfo("end of game: %zu bells, %s ms apart on the server's clock", bells.size(),
          qPrintable(Gaps(bells)));
    QCOMPARE(bells.size(), std::size_t{3});
    for (std::size_t i = 1; i < bells.size(); ++i)
      QVERIFY2(bells[i] - bells[i - 1] >= 120, qPrintable(Gaps(bells)));
    form.reset();
  }
};

QTEST_MAIN(BellSpacingTest)
#include "bell_spacing_test.moc"
