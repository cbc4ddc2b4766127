// The serial monitor's window against the simulated DTU: the start-up report
// after a restart with debug output on, shown as it arrives with its times;
// the hex switch, pause, clear, save, a line sent on Enter; the port going
// away; and the main window's restart, which opens the monitor only when
// "MONITOR" asks for it.

#include <pty.h>
#include <unistd.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <memory>
#include <string>

#include "app/MonitorDlg.h"
#include "app/VelquinDlg.h"
#include "device/DtuDevice.h"
#include "params/ProgramDevice.h"
#include "res/MainDialogIds.h"
#include "res/MainMenuIds.h"
#include "sim/SimProcess.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/TestSettings.h"

namespace {

// Fifteen seconds leaves room beyond that 3.3 s for the simulator to start and for the report to
// pass through the port.
constexpr int kReportWaitMs = 15000;  // the report's last channel connects 3.3 s after the restart
// This is the line the report shows once channel 1 reaches the server that OpenDebugDevice sets
// with AT$SERVER1, so seeing it means the report has run to its end.
constexpr char kServerLine[] = "[DBG] CH1 CONNECTED 10.20.30.40:5005";

}  // namespace

// Each test builds its own simulator and settings through OpenDebugDevice, and cleanup drops them.
// The serial device is the one from ProgramDevice(), shared by every test, so its port and its log
// hook are reset around each test. The device's log is collected into `log` for the checks on
// reported errors.
class MonitorDlgTest : public QObject {
    Q_OBJECT
private slots:
    // Points the shared device's log at this object, and clears what an earlier test collected.
    void init();
    void cleanup();

    void ShowsTheReportAfterARestartAsItArrives();
    void HexPauseClearAndSave();
    void ALineIsSentOnEnter();
    void ThePortGoingAwayStopsIt();
    void RestartOpensTheMonitorWhenAskedFor();
    void RestartClosesThePortOtherwise();
    void TheWritesOwnRestartOpensTheMonitor();
    void ABurstKeepsTheViewWithinItsCap();

private:
    // The simulator, settings naming it with "MONITOR" as given, the port open,
    // debug output on and channel 1's server set.
    void OpenDebugDevice(const char* monitor, const char* restartAfterWrite = "0");
    // Plain function with a context pointer, which is how the device takes its log hook. `test` is
    // the object that init passes as onLogContext.
    static void CollectLog(const char* text, void* test) {
        static_cast<MonitorDlgTest*>(test)->log += QString::fromUtf8(text);
    }

    QTemporaryDir folder;
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<TestSettings> settings;
    QString log;
};

void MonitorDlgTest::init() {
    log.clear();
    ProgramDevice()->onLogContext = this;
    ProgramDevice()->onLog = CollectLog;
}

// The device outlives each test, so a port left open or a log hook still pointing here would carry
// into the next test. The port is closed before the simulator and the settings that name it go
// away.
void MonitorDlgTest::cleanup() {
    ProgramDevice()->ClosePort();
    ProgramDevice()->onLog = nullptr;
    ProgramDevice()->onLogContext = nullptr;
    sim.reset();
    settings.reset();
}

// The settings text names the simulator's terminal as COM, with MONITOR and RESETDEV taken from
// the arguments. For example, ("1", "1") asks for the monitor after a restart and for a restart
// after a write.
void MonitorDlgTest::OpenDebugDevice(const char* monitor, const char* restartAfterWrite) {
    sim = std::make_unique<SimProcess>();
    std::string error;
    QVERIFY2(sim->Start(QUORVEL_DTUSIM, {}, error), error.c_str());
    settings =
        std::make_unique<TestSettings>("[PC]\r\nCOM=" + QByteArray::fromStdString(sim->Path()) +
                                       "\r\nBDRT=9600\r\nFASTREPLY=1\r\nDEVCOM=串口2\r\nMONITOR=" + monitor +
                                       "\r\nRESETDEV=" + restartAfterWrite + "\r\n");
    CDtuDevice& device = *ProgramDevice();
    QVERIFY(device.OpenFromSettings().ok());
    for (const char* setting : {"AT$DBGMODE=1#\r\n", "AT$SERVER1=TCP,10.20.30.40,5005#\r\n"}) {
        // Fresh zeroed reply buffer for each command, so one reply never shows through in the
        // next.
        char reply[CDtuDevice::kReplySize] = {};
        QVERIFY2(device.SendCommand(setting, reply).ok(), setting);
    }
}

// The restart comes before the monitor is opened, so the test checks that the report still shows
// from its first line, with a time on each line.
void MonitorDlgTest::ShowsTheReportAfterARestartAsItArrives() {
    OpenDebugDevice("0");
    QVERIFY(ProgramDevice()->RestartDevice().ok());
    MonitorDlg monitor(*ProgramDevice(), nullptr);
    monitor.show();
    QTRY_VERIFY_WITH_TIMEOUT(monitor.View()->toPlainText().contains(QString::fromUtf8(kServerLine)),
                             kReportWaitMs);
    // Splitting on '\n' gives an empty last entry if the text ends with a newline, and the loop
    // below would fail on it, so the view must not end with a line break.
    const QStringList lines = monitor.View()->toPlainText().split('\n');
    QVERIFY2(lines.first().contains(QStringLiteral("[DBG] POWER ON")), qPrintable(lines.first()));
    // A line such as "12:34:56.789 [DBG] POWER ON" matches this pattern.
    static const QRegularExpression timed(QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d\d\d \[DBG\] )"));
    for (const QString& line : lines) QVERIFY2(timed.match(line).hasMatch(), qPrintable(line));
}

void MonitorDlgTest::HexPauseClearAndSave() {
    OpenDebugDevice("0");
    QVERIFY(ProgramDevice()->RestartDevice().ok());
    MonitorDlg monitor(*ProgramDevice(), nullptr);
    monitor.show();
    QTRY_VERIFY_WITH_TIMEOUT(monitor.View()->toPlainText().contains(QStringLiteral("SIM CARD READY")),
                             kReportWaitMs);

    // Clicking the hex box twice must bring back the text form, because the pause check below
    // compares plain text.
    monitor.HexBox()->click();
    QVERIFY2(monitor.View()->toPlainText().contains(QStringLiteral(" 5B 44 42 47 5D 20 53 49 4D ")),
             qPrintable(monitor.View()->toPlainText()));
    monitor.HexBox()->click();

    // The text is taken when the pause begins and must be the same 1.5 s later, even though the
    // device keeps sending.
    monitor.PauseBox()->click();
    const QString paused = monitor.View()->toPlainText();
    QTest::qWait(1500);  // the network and signal lines come meanwhile
    QCOMPARE(monitor.View()->toPlainText(), paused);
    monitor.PauseBox()->click();
    QTRY_VERIFY_WITH_TIMEOUT(monitor.View()->toPlainText().contains(QStringLiteral("SIGNAL CSQ")),
                             kReportWaitMs);

    // SaveTo writes the view's lines ending in '\n'.
    const QString path = folder.filePath(QStringLiteral("monitor.txt"));
    QVERIFY(monitor.SaveTo(path.toStdString()).ok());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    QVERIFY2(text.contains(QStringLiteral("[DBG] SIM CARD READY\n")), qPrintable(text));

    // After a clear, a save gives an empty file, so the save holds only what the view shows.
    monitor.ClearButton()->click();
    QCOMPARE(monitor.View()->toPlainText(), QString());
    QVERIFY(monitor.SaveTo(path.toStdString()).ok());
    QCOMPARE(QFile(path).size(), 0);
}

// There is no restart here, so the only output comes from the sent command's echo and its reply.
void MonitorDlgTest::ALineIsSentOnEnter() {
    OpenDebugDevice("0");
    MonitorDlg monitor(*ProgramDevice(), nullptr);
    monitor.show();
    monitor.LineBox()->setText(QStringLiteral("AT$VERSION?"));
    QTest::keyClick(monitor.LineBox(), Qt::Key_Return);
    QCOMPARE(monitor.LineBox()->text(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(monitor.View()->toPlainText().contains(QStringLiteral("+VERSION:DTUSIM-1.0")),
                             5000);
    QVERIFY(monitor.View()->toPlainText().contains(QStringLiteral(" CMD->AT$VERSION?")));
    // Enter in the line box sends the line and must not close the dialog the way a default button
    // would.
    QVERIFY(monitor.isVisible());

    // When a character can't be sent, the status label says so and the line box keeps its text, so
    // the user can edit it.
    monitor.LineBox()->setText(QString::fromUtf8("AT\xF0\x9F\x98\x80"));
    QTest::keyClick(monitor.LineBox(), Qt::Key_Return);
    QVERIFY2(!monitor.StatusLabel()->text().isEmpty(), "a character the code page lacks is refused");
    QCOMPARE(monitor.LineBox()->text(), QString::fromUtf8("AT\xF0\x9F\x98\x80"));
}

void MonitorDlgTest::ThePortGoingAwayStopsIt() {
    OpenDebugDevice("0");
    MonitorDlg monitor(*ProgramDevice(), nullptr);
    monitor.show();
    // Destroying the simulator takes its terminal away under the open port.
    sim.reset();
    QTRY_VERIFY_WITH_TIMEOUT(monitor.PortGone(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!monitor.StatusLabel()->text().isEmpty(), 5000);
    QVERIFY(!monitor.LineBox()->isEnabled());
    // The port error is logged exactly once, not once for each failed read.
    QCOMPARE(log.count(QStringLiteral("错误[005]")), 1);
}

void MonitorDlgTest::RestartOpensTheMonitorWhenAskedFor() {
    // The port is closed and then opened again through the menu, so that the window, created in
    // between, sees it opened by its own command.
    OpenDebugDevice("1");
    ProgramDevice()->ClosePort();
    CVelquinDlg window;
    window.show();
    window.MenuItem(main_menu::kOpenPort)->trigger();
    QVERIFY(ProgramDevice()->IsOpen());
    QVERIFY(window.Control(main_dialog::kMonitor)->isEnabled());
    bool sawServer = false;
    bool portOpenMeanwhile = false;
    // The monitor is modal, so this action runs inside the monitor's own event loop while the
    // restart click is still running. The port must still be open at that point.
    ModalWatcher watcher([&](QWidget* modal) {
        auto* monitor = qobject_cast<MonitorDlg*>(modal);
        QVERIFY(monitor != nullptr);
        portOpenMeanwhile = ProgramDevice()->IsOpen();
        QTRY_VERIFY_WITH_TIMEOUT(monitor->View()->toPlainText().contains(QString::fromUtf8(kServerLine)),
                                 kReportWaitMs);
        sawServer = true;
        monitor->reject();
    });
    // The wait inside the action can last up to kReportWaitMs, which is longer than kGiveUpMs, so
    // giving up is not treated as a failure here.
    watcher.giveUp = [](const QByteArray&) {};
    // The checks that follow depend on this click returning only after the monitor has closed.
    qobject_cast<QAbstractButton*>(window.Control(main_dialog::kRestart))->click();
    QVERIFY(sawServer);
    QVERIFY(portOpenMeanwhile);
    QVERIFY2(ProgramDevice()->IsOpen(), "the port stays open after the monitor");
    QVERIFY(window.Control(main_dialog::kMonitor)->isEnabled());
}

void MonitorDlgTest::RestartClosesThePortOtherwise() {
    OpenDebugDevice("0");
    ProgramDevice()->ClosePort();
    CVelquinDlg window;
    window.show();
    window.MenuItem(main_menu::kOpenPort)->trigger();
    // Escape answers any dialog that does show up, so that an unexpected one can't hang the test.
    // Seen() then has to be 0.
    ModalWatcher watcher(ModalWatcher::PressEscape());
    qobject_cast<QAbstractButton*>(window.Control(main_dialog::kRestart))->click();
    QCOMPARE(watcher.Seen(), 0);
    QVERIFY(!ProgramDevice()->IsOpen());
    QVERIFY(!window.Control(main_dialog::kMonitor)->isEnabled());
    QVERIFY(!window.MenuItem(main_menu::kMonitor)->isEnabled());
}

// With RESETDEV=1, writing the parameters ends with the device's own restart, and that restart
// opens the monitor.
void MonitorDlgTest::TheWritesOwnRestartOpensTheMonitor() {
    OpenDebugDevice("1", "1");
    ProgramDevice()->ClosePort();
    CVelquinDlg window;
    window.show();
    window.MenuItem(main_menu::kOpenPort)->trigger();
    bool portOpenMeanwhile = false;
    ModalWatcher watcher([&](QWidget* modal) {
        QVERIFY(qobject_cast<MonitorDlg*>(modal) != nullptr);
        portOpenMeanwhile = ProgramDevice()->IsOpen();
        modal->close();
    });
    qobject_cast<QAbstractButton*>(window.Control(main_dialog::kWriteParams))->click();
    // The write sends all parameters before its restart, so the wait for the monitor is long.
    QTRY_VERIFY_WITH_TIMEOUT(watcher.Seen() == 1, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(window.isEnabled(), 5000);
    QVERIFY(portOpenMeanwhile);
    // The restart must be the last command the simulator received, so no command was sent after
    // it.
    QCOMPARE(QString::fromStdString(sim->ReceivedCommands().back()), QStringLiteral("AT$RESTART=1#"));
    QVERIFY(ProgramDevice()->IsOpen());
}

// More lines than the view keeps, at once, from a terminal of the test's own.
void MonitorDlgTest::ABurstKeepsTheViewWithinItsCap() {
    // The device opens the terminal's other end by `name`, and the test writes to `master`.
    int master = -1;
    int slave = -1;
    char name[256] = {};
    QCOMPARE(openpty(&master, &slave, name, nullptr, nullptr), 0);
    QVERIFY(ProgramDevice()->OpenPort(name, 9600).ok());
    {
        MonitorDlg monitor(*ProgramDevice(), nullptr);
        monitor.show();
        const int lines = static_cast<int>(SerialMonitor::kMaxLinesKept) + 500;
        std::string burst;
        for (int i = 0; i < lines; ++i) burst += "LINE " + std::to_string(i) + "\r\n";
        size_t written = 0;
        const QString last = QStringLiteral(" LINE %1").arg(lines - 1);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // The terminal takes a few kB at a time: write what it takes, let the monitor read.
                const ssize_t n = ::write(master, burst.data() + written, burst.size() - written);
                // A write that takes nothing is simply tried again on the next retry of the wait.
                if (n > 0) written += static_cast<size_t>(n);
                // The leading space in `last` means a longer number that ends in the same digits
                // can't match.
                return monitor.View()->document()->lastBlock().text().endsWith(last);
            }(),
            30000);
        QCOMPARE(monitor.View()->blockCount(), static_cast<int>(SerialMonitor::kMaxLinesKept));
        QVERIFY2(monitor.View()->document()->firstBlock().text().endsWith(QStringLiteral(" LINE 500")),
                 qPrintable(monitor.View()->document()->firstBlock().text()));
    }
    ProgramDevice()->ClosePort();
    ::close(slave);
    ::close(master);
}

// QTEST_MAIN builds the QApplication that the widgets need.
QTEST_MAIN(MonitorDlgTest)
#include "MonitorDlgTest.moc"
