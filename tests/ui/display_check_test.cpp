// The start-up check for a display: which platforms Qt will try, which displays are probed and
// what is reported, and the real program started where no display can be reached.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/display_check.h"

using tatayoko::DisplayProbes;
using tatayoko::DisplaySetting;

// Checks DisplayProblem against a table of settings with probes that answer from a fixed script
// and note each call, so a row pins down both the reported reason and the order of connection
// attempts. The real probes are then pointed at addresses where nothing listens. Last, the built
// program runs as a child process in an environment stripped of displays, and its exit status and
// error line are compared. Declaring the metatype lets a DisplaySetting stand as a column of the
// table.
Q_DECLARE_METATYPE(DisplaySetting)

namespace {

// The fake desktop: X display ":1" and the Wayland socket /run/user/1000/wayland-0 answer.
struct FakeDesktop {
  // One entry per probe call, in call order, with "x11 " or "wayland " in front of the address.
  QStringList tried;
  // The lambdas hold `this`, so the desktop has to outlive the probes it hands out. The braces
  // fill the probes by position, X11 first.
  DisplayProbes Probes() {
    return {[this](const std::string& name) {
              tried << QStringLiteral("x11 ") + QString::fromStdString(name);
              return name == ":1";
            },
            [this](const std::string& path) {
              tried << QStringLiteral("wayland ") + QString::fromStdString(path);
              return path == "/run/user/1000/wayland-0";
            }};
  }
};

// The runtime folder is the same for each setting, so a relative name such as "wayland-0" becomes
// /run/user/1000/wayland-0, the one socket the fake desktop answers on.
DisplaySetting Setting(std::string qpa, std::string display, std::string wayland,
                       std::string session = "", std::string desktop = ":") {
  DisplaySetting s;
  s.qpaPlatform = std::move(qpa);
  s.display = std::move(display);
  s.waylandDisplay = std::move(wayland);
  s.runtimeDir = "/run/user/1000";
  s.sessionType = std::move(session);
  s.desktop = std::move(desktop);
  return s;
}

}  // namespace

class DisplayCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void problems_data() {
    QTest::addColumn<DisplaySetting>("setting");
    QTest::addColumn<QString>("reason");  // empty: the window can open
    QTest::addColumn<QStringList>("tried");

    // The empty list is a claim too: without a display name, no connection may be attempted.
    QTest::newRow("nothing set") << Setting("", "", "") << "DISPLAY is not set" << QStringList{};
    QTest::newRow("X11 answers") << Setting("", ":1", "") << "" << QStringList{"x11 :1"};
    QTest::newRow("X11 gone") << Setting("", ":5", "") << "cannot connect to X display \":5\""
                              << QStringList{"x11 :5"};
    // Outside a Wayland session Qt takes X11 even when a Wayland display is there.
    QTest::newRow("Wayland display, no session")
        << Setting("", "", "wayland-0") << "DISPLAY is not set" << QStringList{};
    QTest::newRow("Wayland session") << Setting("", "", "wayland-0", "wayland", "KDE:plasma") << ""
                                     << QStringList{"wayland /run/user/1000/wayland-0"};
    // The fake refuses wayland-9 and accepts :1. One platform that answers is enough, so the
    // reason is empty although the first attempt failed.
    QTest::newRow("Wayland session falls back to X11")
        << Setting("", ":1", "wayland-9", "wayland", "KDE:plasma") << ""
        << QStringList{"wayland /run/user/1000/wayland-9", "x11 :1"};
    // Differs from the plain Wayland session in the desktop name. The socket wayland-0 would
    // answer, yet it must not be probed.
    QTest::newRow("GNOME Wayland session keeps to X11")
        << Setting("", "", "wayland-0", "wayland", "ubuntu:GNOME:gnome") << "DISPLAY is not set"
        << QStringList{};
    // The semicolon list sets the order of the attempts, and the reasons are joined in that same
    // order with "; ".
    QTest::newRow("both gone")
        << Setting("wayland;xcb", ":5", "wayland-9")
        << "cannot connect to Wayland display \"/run/user/1000/wayland-9\"; cannot connect to X "
           "display \":5\""
        << QStringList{"wayland /run/user/1000/wayland-9", "x11 :5"};
    QTest::newRow("wayland-0 by default")
        << Setting("wayland", "", "") << "" << QStringList{"wayland /run/user/1000/wayland-0"};
    // A name that starts with a slash is taken as the whole path and is not put behind the runtime
    // folder. The row also shows that "wayland-egl" is probed like "wayland".
    QTest::newRow("absolute Wayland socket")
        << Setting("wayland-egl", "", "/run/user/1000/wayland-0") << ""
        << QStringList{"wayland /run/user/1000/wayland-0"};
    QTest::newRow("offscreen needs no display")
        << Setting("offscreen", "", "") << "" << QStringList{};
    QTest::newRow("platform options are not part of the name")
        << Setting("offscreen:fontconfig", "", "") << "" << QStringList{};
    // A named platform outranks the session type: the Wayland display would answer but is not
    // asked.
    QTest::newRow("xcb named") << Setting("xcb", "", "wayland-0", "wayland") << "DISPLAY is not set"
                               << QStringList{};
    QTest::newRow("empty names in the list")
        << Setting(";;", "", "") << "no Qt platform is named" << QStringList{};

    // Setting() fills in the runtime folder, so it has to be emptied afterwards to reach this
    // case.
    DisplaySetting noRuntime = Setting("wayland", "", "wayland-0");
    noRuntime.runtimeDir.clear();
    QTest::newRow("Wayland without XDG_RUNTIME_DIR")
        << noRuntime
        << "XDG_RUNTIME_DIR is not set, so Wayland display \"wayland-0\" cannot be found"
        << QStringList{};
    // With no display name the default wayland-0 would be probed, as in the row above; the empty
    // list shows that a socket handed over skips that.
    DisplaySetting handedOver = Setting("wayland", "", "");
    handedOver.waylandSocket = "5";
    QTest::newRow("Wayland socket handed over") << handedOver << "" << QStringList{};
    // The environment half asks for offscreen with no display. Only if both arguments replace it
    // does the probe "x11 :1" take place.
    DisplaySetting arguments = Setting("offscreen", "", "");
    arguments.platformArgument = "xcb";
    arguments.displayArgument = ":1";
    QTest::newRow("-platform and -display win") << arguments << "" << QStringList{"x11 :1"};
  }

  // Each row gets a fresh FakeDesktop, so its list holds the calls of that row alone.
  void problems() {
    QFETCH(DisplaySetting, setting);
    QFETCH(QString, reason);
    QFETCH(QStringList, tried);
    FakeDesktop desktop;
    const auto problem = tatayoko::DisplayProblem(setting, desktop.Probes());
    // No problem at all is turned into an empty string, which matches the empty reason of the
    // table.
    QCOMPARE(problem ? QString::fromStdString(*problem) : QString(), reason);
    QCOMPARE(desktop.tried, tried);
  }

  void commandLineOptionsOfQt() {
    // One and two dashes are both accepted. The closing "-platform" has no word after it within
    // the count of six, so the earlier value "wayland" must stay.
    const char* words[] = {"tatayoko", "--platform", "wayland", "-display", ":3", "-platform"};
    const DisplaySetting setting = tatayoko::CurrentDisplaySetting(6, const_cast<char**>(words));
    QCOMPARE(setting.platformArgument, std::string("wayland"));  // a last word without a value
    QCOMPARE(setting.displayArgument, std::string(":3"));
  }

  void realConnectionsFail() {
    // Nothing listens on a socket path in an empty folder, nor on an X display without a socket.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const DisplayProbes probes = tatayoko::SystemDisplayProbes();
    QVERIFY(!probes.connectWayland(folder.filePath(QStringLiteral("wayland-0")).toStdString()));
    // A Unix socket address has room for about a hundred bytes of path, so 200 characters cannot
    // fit and the probe has to answer false.
    QVERIFY(!probes.connectWayland(std::string(200, 'x')));
    QVERIFY(!probes.connectX11(":" + std::to_string(UnusedX11Display())));
    QVERIFY(!probes.connectX11("not a display name"));
  }

  void programWithoutDisplay_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no display at all") << ""
                                       << ""
                                       << "(DISPLAY is not set)";
    QTest::newRow("X display gone")
        << "" << QStringLiteral(":%1").arg(UnusedX11Display()) << "cannot connect to X display";
    // The runtime folder is new and empty, so the default socket is not there and the connection
    // fails.
    QTest::newRow("Wayland asked for") << "wayland"
                                       << ""
                                       << "cannot connect to Wayland display";
    // A platform the check trusts, which the toolkit then cannot start: its fatal message
    // becomes the same one line.
    QTest::newRow("toolkit fails after the check") << "nosuchplatform"
                                                   << ""
                                                   << "nosuchplatform";
  }

  void programWithoutDisplay() {
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, reason);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The session running the tests may have these set; left in place, they would lead the child
    // to a working display.
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
      env.remove(QString::fromLatin1(name));
    if (!platform.isEmpty())
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
      env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(QStringLiteral(TATAYOKO_BIN_DIR "/tatayoko"), {});
    // A program that did open its window would keep running, and this wait would time out.
    QVERIFY(run.waitForFinished(20000));
    // A normal exit with status 1: no abort by the toolkit.
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 1);
    QVERIFY(run.readAllStandardOutput().isEmpty());
    const QString error = QString::fromUtf8(run.readAllStandardError());
    // One newline in total, and at the end, means exactly one line was written.
    QVERIFY2(error.endsWith(QLatin1Char('\n')) && error.count(QLatin1Char('\n')) == 1,
             qPrintable(error));
    QVERIFY2(error.startsWith(QStringLiteral("タタヨコ: ウィンドウを表示する画面に接続できない")),
             qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
  }

 private:
  // Counts up from 917 until no socket file of that number exists: if X917 is taken, the answer is
  // 918.
  static int UnusedX11Display() {
    int n = 917;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
      ++n;
    return n;
  }
};

// Builds a QCoreApplication, so these tests run on a machine without a display.
QTEST_GUILESS_MAIN(DisplayCheckTest)
#include "display_check_test.moc"
