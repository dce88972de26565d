// Every secondary window opens a tenth of the main window's width and height inside the main
// window's top-left corner, counted in twips on the main window's outer frame.
#include <QtTest>
#include <memory>

#include "game/settings.h"
#include "ui/form2.h"
#include "ui/form3.h"
#include "ui/form4.h"
#include "ui/window_placement.h"

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void topLeft_data() {
    QTest::addColumn<QRect>("mainFrame");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("whole screen") << QRect(0, 0, 1280, 1024) << QPoint(128, 102);
    QTest::newRow("tenths of a pixel round down") << QRect(100, 50, 801, 603) << QPoint(180, 110);
    // 809 px = 12135 twips; a tenth is 1213 twips, 80.87 px, so 81 rather than 809 / 10 = 80.
    QTest::newRow("tenths of a pixel round up") << QRect(10, 20, 809, 606) << QPoint(91, 81);
    QTest::newRow("maximised frame beyond the screen's edge")
        << QRect(-8, -8, 1296, 1010) << QPoint(122, 93);
    QTest::newRow("on a screen to the left") << QRect(-1600, 200, 400, 300) << QPoint(-1560, 230);
    QTest::newRow("tiny") << QRect(5, 5, 9, 9) << QPoint(6, 6);
  }
  void topLeft() {
    QFETCH(QRect, mainFrame);
    QFETCH(QPoint, expected);
    QCOMPARE(tatayoko::SecondaryWindowTopLeft(mainFrame), expected);
  }

  void everyWindowIsPlacedWhenItOpens() {
    QWidget mainWindow;
    mainWindow.setGeometry(200, 150, 809, 606);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    const QPoint expected = tatayoko::SecondaryWindowTopLeft(mainWindow.frameGeometry());
    // The offscreen platform draws a frame too, so the outer frame is not the client area.
    QVERIFY(mainWindow.frameGeometry() != mainWindow.geometry());

    tatayoko::Settings settings;
    std::unique_ptr<QDialog> windows[] = {std::make_unique<tatayoko::Form2>(settings, &mainWindow),
                                          std::make_unique<tatayoko::Form3>(&mainWindow),
                                          std::make_unique<tatayoko::Form4>(&mainWindow)};
    for (auto& window : windows) {
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window.get()));
      QCOMPARE(window->frameGeometry().topLeft(), expected);
      window->close();
    }
  }
};

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
