// The Qt platform's beep: every call returns at once, and the sounds follow one another far
// enough apart to be heard one by one.
#include <QApplication>
#include <QElapsedTimer>
#include <QtTest>
#include <vector>

#include "platform/qt_platform.h"

namespace {

// Notes when each sound is made instead of making it.
class SoundLog : public tatayoko::QtPlatform {
 public:
  SoundLog() { clock.start(); }
  QElapsedTimer clock;
  std::vector<qint64> sounds;  // ms since the log was made

 protected:
  void Sound() override { sounds.push_back(clock.elapsed()); }
};

}  // namespace

class QtPlatformTest : public QObject {
  Q_OBJECT

 private slots:
  void threeBeepsInARowSoundApart() {
    SoundLog log;
    QElapsedTimer call;
    call.start();
    log.Beep();
    log.Beep();
    log.Beep();
    QVERIFY(call.elapsed() < 50);  // the calls wait for nothing
    QCOMPARE(log.beeps(), 3);
    QCOMPARE(log.sounds.size(), std::size_t{1});  // the first sounds at once
    QTRY_COMPARE(log.sounds.size(), std::size_t{3});
    for (std::size_t i = 1; i < log.sounds.size(); ++i)
      QVERIFY2(log.sounds[i] - log.sounds[i - 1] >= 195, qPrintable(QString::number(i)));

    // Once the spacing has passed, the next beep sounds at once again.
    QTest::qWait(250);
    log.Beep();
    QCOMPARE(log.sounds.size(), std::size_t{4});
  }

  void aLongBurstIsCutShort() {
    // Beeps that would sound more than a second after their call make no sound.
    SoundLog log;
    for (int i = 0; i < 20; ++i)
      log.Beep();
    QCOMPARE(log.beeps(), 20);
    QTest::qWait(1500);
    QCOMPARE(log.sounds.size(), std::size_t{6});
  }
};

QTEST_MAIN(QtPlatformTest)
#include "qt_platform_test.moc"
