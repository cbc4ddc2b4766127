/*
 * Tests the main window CVelquinDlg against a simulator process that serves a terminal. Start
 * launches the simulator with its options, writes section "PC" pointing at that terminal and shows
 * a fresh window, and cleanup destroys the window, the simulator and the settings. The tests click
 * buttons or trigger menu items, and RunWorker waits until the window is enabled again after a
 * worker. ModalWatcher answers the modal dialogs. Results are read from the log pane's text, from
 * the shared device returned by ProgramDevice and from the settings file. ExpectState compares
 * buttons, pages and menu items with the State rows kStart, kOpenWaitingForConnect and
 * kDeviceReady.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "app/Branding.h"
#include "window/ConnectDlg.h"
#include "app/SignalQuit.h"
#include "app/UartDlg.h"
#include "app/VelquinDlg.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "app/PageWindow.h"
#include "params/DtuParams.h"
#include "params/ProgramDevice.h"
#include "platform/CodePage.h"
#include "platform/UiHooks.h"
#include "res/MainDialogIds.h"
#include "res/MainMenuIds.h"
#include "res/SerialPageIds.h"
#include "sim/SimProcess.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/TestSettings.h"

using namespace main_dialog;

namespace {

// Both are in milliseconds: the first bounds workers such as a read or a write, and the second
// bounds the connect dialog.
constexpr int kWorkerDeadlineMs = 120000;
constexpr int kDialogDeadlineMs = 30000;

// One row of the window's state table: which buttons are on, whether the
// pages take input, whether the port is open.
struct State {
    const char* name;
    // Maps a control id from main_dialog to whether that button must be enabled. ExpectState needs
    // entries for kWriteParams, kReadParams and kMonitor, because map::at throws on a missing key.
    std::map<int, bool> buttons;
    // Whether the current page takes input.
    bool pages;
    // Also decides the expected state of the open and close menu items, each the opposite of the
    // other.
    bool portOpen;
};

// Before opening, only open, serial settings and clear are on, and the pages are off.
const State kStart{"start",
                   {{kOpenPort, true},
                    {kClosePort, false},
                    {kSerialSettings, true},
                    {kConnect, false},
                    {kReadParams, false},
                    {kWriteParams, false},
                    {kRestart, false},
                    {kQueryVersion, false},
                    {kClearLog, true},
                    {kMonitor, false}},
                   false,
                   false};
// After opening with device port "串口1", connect and the monitor are on, but read, write, restart
// and version wait for a successful connect.
const State kOpenWaitingForConnect{"port open to 串口1",
                                   {{kOpenPort, false},
                                    {kClosePort, true},
                                    {kSerialSettings, false},
                                    {kConnect, true},
                                    {kReadParams, false},
                                    {kWriteParams, false},
                                    {kRestart, false},
                                    {kQueryVersion, false},
                                    {kClearLog, true},
                                    {kMonitor, true}},
                                   true,
                                   true};
// Reached after a connect, or right after opening with any other device port: every device command
// is on and connect is off.
const State kDeviceReady{"device commands on",
                         {{kOpenPort, false},
                          {kClosePort, true},
                          {kSerialSettings, false},
                          {kConnect, false},
                          {kReadParams, true},
                          {kWriteParams, true},
                          {kRestart, true},
                          {kQueryVersion, true},
                          {kClearLog, true},
                          {kMonitor, true}},
                         true,
                         true};

// A null devicePort leaves DEVCOM out of the section. `restart` is written into RESETDEV as given,
// so "1" makes a write end with a restart.
QByteArray PcSection(const std::string& port, const char* devicePort, const char* restart) {
    QByteArray text =
        "[PC]\r\nCOM=" + QByteArray::fromStdString(port) + "\r\nBDRT=9600\r\nRESETDEV=" + restart + "\r\n";
    if (devicePort) text += QByteArray("DEVCOM=") + devicePort + "\r\n";
    return text;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void StartState();
    void OpenToPort1WaitsForConnect();
    void OpenToOtherPortOffersCommandsAtOnce_data();
    void OpenToOtherPortOffersCommandsAtOnce();
    void FailedOpenChangesNothing();
    void ConnectSucceeds();
    void ConnectCancelled();
    void ConnectFailsAfterFourAttempts();
    void ReadParams();
    void IncompleteReadChangesNothingShown();
    void WriteWithoutRestart();
    void WriteWithRestartClosesThePort();
    void RoundTripChangesBaudRate();
    void RestartClosesThePort();
    void CompletedCommandsEndWithALineOfTheirOwn();
    void CloseReturnsToStart();
    void VersionQueryLogsTheExchange();
    void LogLineReloadsTheVisiblePage();
    void ClearEmptiesTheLog();
    void DeviceTextInTheLogIsDecodedAndEscaped();
    void UnknownCodePageIsSaidInTheLog();
    void EndingSignalQuitsAndFreesThePort();
    void SerialSettingsFromMenuWithPortOpen();
    void ParameterFileStoresAndLoadsTheVisiblePage();
    void FailedParameterFileLoadKeepsThePage();
    void ParameterSetSavedAsAndOpenedFromAChosenFile();
    void ChosenFileWithoutParameterSetChangesNothing();
    void UnplugDuringReadClosesThePort();
    void EnterAndEscapeDoNothing();
    void NoCloseWhileWorkerRuns();
    void MessageBoxFromWorkerDoesNotHang();
    void AccessibleNames();
    void EditableComboBoxesKeepTypedText();
    void MenuBarAndAboutBox();
    void AboutItemInTheContextMenu();

private:
    // Starts the simulator with `simOptions`, writes section "PC" for its
    // terminal and shows a fresh main window.
    bool Start(const std::vector<std::string>& simOptions, const char* devicePort, const char* restart = "0");
    void ExpectState(const State& state);
    // Control returns a QWidget, and qobject_cast gives nullptr when the id is not a button.
    QAbstractButton* Button(int id) { return qobject_cast<QAbstractButton*>(window->Control(id)); }
    QString Log() { return qobject_cast<QPlainTextEdit*>(window->Control(kLogPane))->toPlainText(); }
    // Can be null; ExpectState checks this before using the page.
    PageWindow* Page() { return window->Pages().CurrentPage(); }
    bool RunWorker(int buttonId);
    bool Connect();
    // Runs menu item `id`, answering its file dialog with `path`.
    void ChooseFile(int id, const QString& path);

    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<TestSettings> settings;
    std::unique_ptr<CVelquinDlg> window;
};

bool MainWindowTest::Start(const std::vector<std::string>& simOptions, const char* devicePort,
                           const char* restart) {
    // Fails when the simulator cannot start or the window is never exposed. The settings are
    // written before the window is created.
    sim = std::make_unique<SimProcess>();
    std::string error;
    if (!sim->Start(QUORVEL_DTUSIM, simOptions, error)) {
        qWarning("simulator: %s", error.c_str());
        return false;
    }
    settings = std::make_unique<TestSettings>(PcSection(sim->Path(), devicePort, restart));
    window = std::make_unique<CVelquinDlg>();
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
}

void MainWindowTest::cleanup() {
    // Also called inside the loops of tests that run Start several times, so each pass begins with
    // no window, simulator or settings.
    window.reset();
    sim.reset();
    settings.reset();
}

void MainWindowTest::ExpectState(const State& state) {
    // isEnabledTo(window) ignores the window itself being disabled, so a state can be checked
    // while a worker runs.
    for (const auto& [id, on] : state.buttons)
        QVERIFY2(
            Button(id)->isEnabledTo(window.get()) == on,
            qPrintable(
                QStringLiteral("%1: button %2 should be %3").arg(state.name).arg(id).arg(on ? "on" : "off")));
    QVERIFY2(
        Page() && Page()->isEnabledTo(window.get()) == state.pages,
        qPrintable(QStringLiteral("%1: pages should be %2").arg(state.name).arg(state.pages ? "on" : "off")));
    // The file items, serial settings and the meter check are on in every state. Write, read and
    // monitor follow their buttons, and open and close follow portOpen.
    const std::map<int, bool> menu = {{main_menu::kLoadFile, true},
                                      {main_menu::kSaveFile, true},
                                      {main_menu::kOpenParamSet, true},
                                      {main_menu::kSaveParamSetAs, true},
                                      {main_menu::kOpenPort, !state.portOpen},
                                      {main_menu::kClosePort, state.portOpen},
                                      {main_menu::kSerialSettings, true},
                                      {main_menu::kMeterCheck, true},
                                      {main_menu::kWriteParams, state.buttons.at(kWriteParams)},
                                      {main_menu::kReadParams, state.buttons.at(kReadParams)},
                                      {main_menu::kMonitor, state.buttons.at(kMonitor)}};
    for (const auto& [id, on] : menu)
        QVERIFY2(window->MenuItem(id)->isEnabled() == on,
                 qPrintable(QStringLiteral("%1: menu item %2 should be %3")
                                .arg(state.name)
                                .arg(id)
                                .arg(on ? "on" : "grey")));
    // The port state is taken from the device itself, not only from what the window shows.
    QVERIFY2(ProgramDevice()->IsOpen() == state.portOpen, state.name);
}

bool MainWindowTest::RunWorker(int buttonId) {
    Button(buttonId)->click();
    // If the click leaves the window enabled, no worker was started, and the function reports that
    // at once instead of waiting.
    if (window->isEnabled()) return false;  // the window is off while the worker runs
    return QTest::qWaitFor([this] { return window->isEnabled(); }, kWorkerDeadlineMs);
}

// Reports whether exactly one modal dialog came up while connect was clicked; the watcher answers
// with Escape.
bool MainWindowTest::Connect() {
    ModalWatcher safety(ModalWatcher::PressEscape(), kDialogDeadlineMs);
    Button(kConnect)->click();
    return safety.Seen() == 1;
}

void MainWindowTest::StartState() {
    QVERIFY(Start({}, "串口1"));
    ExpectState(kStart);
    // At start the serial page is visible and nothing has been logged.
    QVERIFY2(Page()->isVisible(), "the serial page is shown");
    QCOMPARE(Log(), QString());
    QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel"));
}

void MainWindowTest::OpenToPort1WaitsForConnect() {
    QVERIFY(Start({}, "串口1"));
    Button(kOpenPort)->click();
    ExpectState(kOpenWaitingForConnect);
    // Opening to "串口1" logs a single line with the simulator's path, the baud rate and the
    // success, and nothing from the device yet.
    QCOMPARE(Log(),
             QStringLiteral("串口:%1, 波特率:9600, 打开成功\n").arg(QString::fromStdString(sim->Path())));
}

void MainWindowTest::OpenToOtherPortOffersCommandsAtOnce_data() {
    QTest::addColumn<QByteArray>("devicePort");
    QTest::newRow("串口2") << QByteArray("串口2");
    // An empty array is turned into nullptr by the test, so DEVCOM is left out. Like "串口2", that
    // case must offer the device commands right after the menu item opens the port.
    QTest::newRow("device port missing") << QByteArray();
}

void MainWindowTest::OpenToOtherPortOffersCommandsAtOnce() {
    QFETCH(QByteArray, devicePort);
    QVERIFY(Start({}, devicePort.isEmpty() ? nullptr : devicePort.constData()));
    window->MenuItem(main_menu::kOpenPort)->trigger();
    ExpectState(kDeviceReady);
}

void MainWindowTest::FailedOpenChangesNothing() {
    QVERIFY(Start({}, "串口2"));
    settings.reset();
    // The settings are replaced after the window exists, so the open reads the nonexistent path
    // and fails. Any error box is closed with Escape, and the window must stay in its start state.
    settings = std::make_unique<TestSettings>(PcSection("/nonexistent/ttyQUORVEL", "串口2", "0"));
    ModalWatcher boxes(ModalWatcher::PressEscape());
    Button(kOpenPort)->click();
    ExpectState(kStart);
    QVERIFY2(Log().startsWith(QStringLiteral("串口:/nonexistent/ttyQUORVEL, 波特率:9600, 打开失败\n")),
             qPrintable(Log()));
}

void MainWindowTest::ConnectSucceeds() {
    QVERIFY(Start({}, "串口1"));
    Button(kOpenPort)->click();
    QVERIFY2(Connect(), "the connect dialog was shown once");
    ExpectState(kDeviceReady);
    QVERIFY2(Log().contains(QStringLiteral("进入配置模式成功\n")), qPrintable(Log()));
    // A successful connect leaves the device in config mode 1.
    QCOMPARE(ProgramDevice()->configMode.load(), 1);
}

void MainWindowTest::ConnectCancelled() {
    // With --no-handshake the connect dialog keeps waiting. The watcher checks the bar as the
    // dialog appears and again 1 s later, then presses Escape.
    QVERIFY(Start({"--no-handshake"}, "串口1"));
    Button(kOpenPort)->click();
    // An endless (busy) bar has no range: it promises no end.
    const auto endless = [](const QProgressBar* bar) { return bar->minimum() == 0 && bar->maximum() == 0; };
    bool endlessAtFirst = false;
    bool endlessLater = false;
    ModalWatcher watcher([&](QWidget* dialog) {
        auto* bar = dialog->findChild<QProgressBar*>();
        endlessAtFirst = endless(bar);
        QTimer::singleShot(1000, dialog, [&, dialog, bar] {
            endlessLater = endless(bar);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    });
    Button(kConnect)->click();
    // Exactly one dialog appears, titled "连接设置".
    QCOMPARE(watcher.Titles(), QStringList{QStringLiteral("连接设置")});
    QVERIFY2(endlessAtFirst && endlessLater, "the bar is an endless one while the dialog waits");
    ExpectState(kOpenWaitingForConnect);
    QVERIFY2(!Log().contains(QStringLiteral("连接设备超时")), "a stopped attempt logs nothing");
    // Cancelling leaves config mode at 0.
    QCOMPARE(ProgramDevice()->configMode.load(), 0);
}

void MainWindowTest::ConnectFailsAfterFourAttempts() {
    // A device that sends more boot noise than the handshake keeps fails
    // each attempt at once.
    QVERIFY(Start({"--handshake-noise", "600"}, "串口1"));
    Button(kOpenPort)->click();
    QVERIFY(Connect());
    // The log gets one "连接设备超时" line for each attempt, CConnectDlg::kMaxAttempts of them in all,
    // and the window stays waiting for a connect.
    QCOMPARE(Log().count(QStringLiteral("连接设备超时\n")), CConnectDlg::kMaxAttempts);
    ExpectState(kOpenWaitingForConnect);
}

void MainWindowTest::ReadParams() {
    QVERIFY(Start({}, "串口1"));
    Button(kOpenPort)->click();
    QVERIFY(Connect());
    // A read needs a connect first when the device port is "串口1".
    QVERIFY2(RunWorker(kReadParams), "the read ends and the window is on again");
    ExpectState(kDeviceReady);
    // The log shows the UART query and its "+UART" reply, and no "错误" line.
    QVERIFY2(Log().contains(QStringLiteral("CMD->AT$UART?\n")), qPrintable(Log()));
    QVERIFY2(Log().contains(QStringLiteral("ACK->+UART")), qPrintable(Log()));
    QVERIFY2(!Log().contains(QStringLiteral("错误")), qPrintable(Log()));
}

// A query answered after the wait: the read ends there and what the pages show
// (and a write would send) stays as it was, instead of values shifted or blanked.
void MainWindowTest::IncompleteReadChangesNothingShown() {
    QVERIFY(Start({"--late-answer", "APN:400"}, "串口2"));
    Button(kOpenPort)->click();
    auto* interval = Page()->Get<QLineEdit>(serial_page::kPacketInterval);
    // Typing 777 and storing it puts a known value on the page and in the block. After the failed
    // read both must still hold it.
    interval->setText(QStringLiteral("777"));
    Page()->StoreParams();
    QVERIFY2(RunWorker(kReadParams), "the read ends and the window is on again");
    ExpectState(kDeviceReady);
    QCOMPARE(interval->text(), QStringLiteral("777"));
    QCOMPARE(std::string(ProgramDevice()->Params().packetInterval), std::string("777"));
    // The read error is logged exactly once, followed by the line saying nothing changed.
    QCOMPARE(Log().count(QStringLiteral("错误[001]:参数读取失败...")), 1);
    QVERIFY2(Log().contains(QStringLiteral("读取未完成,页面和已有参数保持不变")), qPrintable(Log()));
}

void MainWindowTest::WriteWithoutRestart() {
    // RESETDEV=0, so the write sends parameters without a restart command, and the port stays open
    // with commands on.
    QVERIFY(Start({}, "串口2", "0"));
    Button(kOpenPort)->click();
    QVERIFY(RunWorker(kWriteParams));
    ExpectState(kDeviceReady);
    QVERIFY2(Log().contains(QStringLiteral("CMD->AT$UART=")), qPrintable(Log()));
    QVERIFY2(!Log().contains(QStringLiteral("AT$RESTART")), qPrintable(Log()));
}

void MainWindowTest::WriteWithRestartClosesThePort() {
    // RESETDEV=1 makes the write finish with AT$RESTART=1#, after which the port is closed and the
    // window is back at start.
    QVERIFY(Start({}, "串口2", "1"));
    Button(kOpenPort)->click();
    QVERIFY(RunWorker(kWriteParams));
    ExpectState(kStart);
    QVERIFY2(Log().contains(QStringLiteral("CMD->AT$RESTART=1#\n")), qPrintable(Log()));
}

void MainWindowTest::RoundTripChangesBaudRate() {
    QVERIFY(Start({}, "串口1"));
    Button(kOpenPort)->click();
    QVERIFY(Connect());
    QVERIFY(RunWorker(kReadParams));
    auto* baud = Page()->Get<QComboBox>(serial_page::kBaud);
    // The changed rate always differs from the current one: 57600 unless that is already shown, in
    // which case 19200.
    const QString changed =
        baud->currentText() == QStringLiteral("57600") ? QStringLiteral("19200") : QStringLiteral("57600");
    baud->setCurrentIndex(baud->findText(changed));
    window->MenuItem(main_menu::kWriteParams)->trigger();
    QVERIFY(QTest::qWaitFor([this] { return window->isEnabled(); }, kWorkerDeadlineMs));
    baud->setCurrentIndex(0);  // what the page shows now must come from the device
    // Storing index 0 overwrites the block as well as the page, so only the read can bring
    // `changed` back.
    Page()->StoreParams();
    window->MenuItem(main_menu::kReadParams)->trigger();
    QVERIFY(QTest::qWaitFor([this] { return window->isEnabled(); }, kWorkerDeadlineMs));
    QCOMPARE(baud->currentText(), changed);
    QVERIFY2(!Log().contains(QStringLiteral("错误")), qPrintable(Log()));
}

void MainWindowTest::RestartClosesThePort() {
    QVERIFY(Start({}, "串口2"));
    Button(kOpenPort)->click();
    // Restart runs without a worker: the state is checked right after the click.
    Button(kRestart)->click();
    ExpectState(kStart);
    QVERIFY2(Log().endsWith(QStringLiteral("CMD->AT$RESTART=1#\n已发送重启命令,串口已关闭\n")),
             qPrintable(Log()));
}

// Each command that completed says so in the log's last line: what was done
// and, for a save, where the set went (for a parameter file see ParamFileTest).
void MainWindowTest::CompletedCommandsEndWithALineOfTheirOwn() {
    // Each case starts its own window with its own RESETDEV, runs the command, and checks that the
    // log's last line is that command's completion line and that no "错误" was logged.
    const struct {
        const char* name;
        const char* restart;
        std::function<void()> run;
        std::function<QString()> lastLine;
    } cases[] = {
        {"read", "0", [&] { QVERIFY(RunWorker(kReadParams)); },
         [] { return QStringLiteral("读取设备参数完成"); }},
        {"write", "0", [&] { QVERIFY(RunWorker(kWriteParams)); },
         [] { return QStringLiteral("写入设备参数完成"); }},
        {"write with restart", "1", [&] { QVERIFY(RunWorker(kWriteParams)); },
         [] { return QStringLiteral("写入设备参数完成,已发送重启命令"); }},
        {"restart", "0", [&] { Button(kRestart)->click(); },
         [] { return QStringLiteral("已发送重启命令,串口已关闭"); }},
        {"parameter set into the settings file", "0",
         [&] { window->MenuItem(main_menu::kSaveFile)->trigger(); },
         [&] {
             return QStringLiteral("写入配置文件完成(%1)").arg(QString::fromStdString(settings->Path()));
         }},
    };
    for (const auto& c : cases) {
        QVERIFY2(Start({}, "串口2", c.restart), c.name);
        Button(kOpenPort)->click();
        c.run();
        const QString expected = c.lastLine() + QLatin1Char('\n');
        QVERIFY2(Log().endsWith(expected), qPrintable(QString(c.name) + ":\n" + Log().right(300)));
        QVERIFY2(!Log().contains(QStringLiteral("错误")), qPrintable(QString(c.name) + ":\n" + Log()));
        // Called by hand so the next case's Start begins fresh; the framework calls cleanup once
        // more after the test.
        cleanup();
    }
}

void MainWindowTest::CloseReturnsToStart() {
    QVERIFY(Start({}, "串口1"));
    Button(kOpenPort)->click();
    QVERIFY(Connect());
    // Closing ends config mode, so after reopening to "串口1" a connect is needed again.
    Button(kClosePort)->click();
    ExpectState(kStart);
    QCOMPARE(ProgramDevice()->configMode.load(), 0);
    Button(kOpenPort)->click();
    ExpectState(kOpenWaitingForConnect);
}

void MainWindowTest::VersionQueryLogsTheExchange() {
    QVERIFY(Start({}, "串口2"));
    Button(kOpenPort)->click();
    // The version query runs without a worker and logs the command followed directly by a reply
    // that starts with "+".
    Button(kQueryVersion)->click();
    ExpectState(kDeviceReady);
    QVERIFY2(Log().contains(QStringLiteral("CMD->AT$VERSION?\nACK->+")), qPrintable(Log()));
}

void MainWindowTest::LogLineReloadsTheVisiblePage() {
    QVERIFY(Start({}, "串口2"));
    Button(kOpenPort)->click();
    auto* interval = Page()->Get<QLineEdit>(serial_page::kPacketInterval);
    const QString stored = interval->text();
    // The "9" is typed but not stored. The logged query line reloads the page from the block,
    // which brings back the stored value.
    interval->setText(stored + QStringLiteral("9"));
    Button(kQueryVersion)->click();
    QCOMPARE(interval->text(), stored);
}

void MainWindowTest::DeviceTextInTheLogIsDecodedAndEscaped() {
    QVERIFY(Start({}, "串口2"));
    Button(kOpenPort)->click();
    CDtuDevice* device = ProgramDevice();
    char reply[CDtuDevice::kReplySize];
    // "心跳" in GBK, then an escape sequence and a bell.
    QVERIFY(device->SendCommand("AT$HBHEAD=\xD0\xC4\xCC\xF8\x1b[2J\x07,0#\r\n", reply).ok());
    QVERIFY(device->SendCommand("AT$HBHEAD?\r\n", reply).ok());
    QVERIFY2(Log().contains(QStringLiteral("CMD->AT$HBHEAD=心跳\\x1b[2J\\x07,0#\nACK->OK\n")),
             qPrintable(Log()));
    QVERIFY2(Log().contains(QStringLiteral("ACK->+HBHEAD:心跳\\x1b[2J\\x07,0\n")), qPrintable(Log()));
    // No raw ESC or BEL character may reach the pane.
    QVERIFY2(!Log().contains(QChar(0x1b)) && !Log().contains(QChar(0x07)), qPrintable(Log()));
}

void MainWindowTest::UnknownCodePageIsSaidInTheLog() {
    // No simulator is needed: the window is created only to see the warning in its log.
    settings = std::make_unique<TestSettings>(QByteArray("[PC]\r\nCODEPAGE=NO-SUCH-CODE-PAGE\r\n"));
    ApplyCodePageSetting();
    window = std::make_unique<CVelquinDlg>();
    const QString warning = QString::fromStdString(CodePageWarning());
    QVERIFY(warning.contains(QStringLiteral("NO-SUCH-CODE-PAGE")));
    QVERIFY2(Log().contains(warning), qPrintable(Log()));
    window.reset();
    settings.reset();
    // Applied again once the settings are gone, so later tests no longer use the bad code page
    // setting.
    ApplyCodePageSetting();
}

void MainWindowTest::EndingSignalQuitsAndFreesThePort() {
    for (const int signal : {SIGTERM, SIGHUP}) {
        QVERIFY(Start({}, "串口2"));
        SignalQuit signalQuit;
        signalQuit.Watch(window.get());
        Button(kOpenPort)->click();
        QVERIFY(ProgramDevice()->IsOpen());
        // The signal is raised from a zero timer so that it arrives inside exec. exec must return
        // 0, and SignalQuit must give 128 plus the signal number, for example 143 for SIGTERM.
        QTimer::singleShot(0, [signal] { raise(signal); });
        QCOMPARE(window->exec(), 0);  // ended by the signal, not by a button
        QCOMPARE(signalQuit.ExitCode(), 128 + signal);
        window.reset();

        // Nobody holds the terminal's lock, and its exclusive flag is cleared.
        const int fd = open(sim->Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(fd >= 0);
        int exclusive = -1;
        QCOMPARE(ioctl(fd, TIOCGEXCL, &exclusive), 0);
        QCOMPARE(exclusive, 0);
        QCOMPARE(flock(fd, LOCK_EX | LOCK_NB), 0);
        close(fd);
        // Frees this pass's simulator and settings before the next signal's Start.
        cleanup();
    }
}

void MainWindowTest::ClearEmptiesTheLog() {
    QVERIFY(Start({}, "串口1"));
    Button(kOpenPort)->click();
    // Clear empties the log but leaves the port and the buttons as they were.
    Button(kClearLog)->click();
    QCOMPARE(Log(), QString());
    ExpectState(kOpenWaitingForConnect);
    Button(kClosePort)->click();
    Button(kOpenPort)->click();
    // After closing and opening again, the new "串口:" line is the log's first line.
    QVERIFY2(Log().startsWith(QStringLiteral("串口:")), qPrintable(Log()));
}

void MainWindowTest::SerialSettingsFromMenuWithPortOpen() {
    QVERIFY(Start({}, "串口2"));
    Button(kOpenPort)->click();
    ModalWatcher watcher(ModalWatcher::PressEscape());
    window->MenuItem(main_menu::kSerialSettings)->trigger();
    // The menu item opens exactly one "串口配置" dialog even while the port is open. Escape closes it
    // and the state stays unchanged.
    QCOMPARE(watcher.Titles(), QStringList{QStringLiteral("串口配置")});
    ExpectState(kDeviceReady);
}

void MainWindowTest::ParameterFileStoresAndLoadsTheVisiblePage() {
    QVERIFY(Start({}, "串口1"));
    auto* interval = Page()->Get<QLineEdit>(serial_page::kPacketInterval);
    interval->setText(QStringLiteral("1234"));
    // Saving writes the page's packet interval into the settings file as AT_DFI in section "AT",
    // and loading restores it over the typed 999.
    window->MenuItem(main_menu::kSaveFile)->trigger();
    QCOMPARE(ReadSetting("AT", "AT_DFI", 64), std::string("1234"));
    interval->setText(QStringLiteral("999"));
    window->MenuItem(main_menu::kLoadFile)->trigger();
    QCOMPARE(interval->text(), QStringLiteral("1234"));
    ExpectState(kStart);
}

// A settings file without a parameter set: the log says so and the page keeps
// the block's values instead of showing an emptied block.
void MainWindowTest::FailedParameterFileLoadKeepsThePage() {
    // A fresh settings file holds only section "PC", so the load fails once with error 006.
    QVERIFY(Start({}, "串口1"));
    auto* interval = Page()->Get<QLineEdit>(serial_page::kPacketInterval);
    const QString before = interval->text();
    QVERIFY(!before.isEmpty());
    window->MenuItem(main_menu::kLoadFile)->trigger();
    QCOMPARE(interval->text(), before);
    QCOMPARE(Log().count(QStringLiteral("错误[006]:配置文件读取失败")), 1);
    QVERIFY(!Log().contains(QStringLiteral("读取配置文件完成")));
    ExpectState(kStart);
}

void MainWindowTest::ChooseFile(int id, const QString& path) {
    ModalWatcher watcher(ModalWatcher::ChooseFile(path));
    window->MenuItem(id)->trigger();
    QCOMPARE(watcher.Seen(), 1);
}

// The file holds the settings file's section "AT" (device code page, CRLF);
// opened and saved again it comes out byte for byte the same, and the
// settings file is not touched.
void MainWindowTest::ParameterSetSavedAsAndOpenedFromAChosenFile() {
    QVERIFY(Start({}, "串口1"));
    // Kept to prove that "参数另存为" leaves the settings file untouched.
    const QByteArray settingsBefore = settings->Bytes();
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("客户甲.ini"));
    const QString second = folder.filePath(QStringLiteral("again.ini"));
    DtuParams& params = ProgramDevice()->Params();
    // apnUser is stored in the device code page, and TestSettings::FileBytes gives the bytes
    // expected in the file for "用户".
    StoreUtf8InField("用户", params.apnUser, sizeof params.apnUser);
    auto* interval = Page()->Get<QLineEdit>(serial_page::kPacketInterval);
    interval->setText(QStringLiteral("1234"));

    ChooseFile(main_menu::kSaveParamSetAs, first);
    QFile file(first);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY2(saved.startsWith("[AT]\r\nAT_UART_BAUD="), saved.constData());
    QVERIFY(saved.contains("\r\nAT_DFI=1234\r\n"));
    QVERIFY(saved.contains(TestSettings::FileBytes("\r\nAT_GPRS_USR=用户\r\n")));
    QCOMPARE(settings->Bytes(), settingsBefore);

    interval->setText(QStringLiteral("999"));
    // Both the page and apnUser are changed before the file is opened, so only the open can
    // restore them.
    StoreUtf8InField("", params.apnUser, sizeof params.apnUser);
    ChooseFile(main_menu::kOpenParamSet, first);
    QCOMPARE(interval->text(), QStringLiteral("1234"));
    QCOMPARE(QString::fromStdString(DeviceToUtf8(params.apnUser)), QStringLiteral("用户"));
    ChooseFile(main_menu::kSaveParamSetAs, second);
    QFile again(second);
    QVERIFY(again.open(QIODevice::ReadOnly));
    // Saving the opened set to a second file gives the same bytes as the first save.
    QCOMPARE(again.readAll(), saved);
    // The log names a parameter file, not the settings file.
    QCOMPARE(Log().count(QStringLiteral("开始写入参数文件...")), 2);
    QCOMPARE(Log().count(QStringLiteral("写入参数文件完成")), 2);
    QCOMPARE(Log().count(QStringLiteral("开始读取参数文件...")), 1);
    QCOMPARE(Log().count(QStringLiteral("读取参数文件完成")), 1);
    QVERIFY2(!Log().contains(QStringLiteral("配置文件")), qPrintable(Log()));
    ExpectState(kStart);
}

// A file picked by mistake (a saved log), or a set with keys missing: the log
// says why, and the block and the page stay as they were.
void MainWindowTest::ChosenFileWithoutParameterSetChangesNothing() {
    QVERIFY(Start({}, "串口1"));
    QTemporaryDir folder;
    const struct {
        QByteArray bytes;
        QString why;
    } cases[] = {
        {"CMD->AT$APN?\r\n", QStringLiteral("没有[AT]节")},
        {"[AT]\r\nAT_DFI=77\r\n", QStringLiteral("缺少37个键:AT_UART_BAUD,")},
    };
    // Names each case's file (file0.txt, file1.txt) and is the expected count of error 006 lines
    // after the case: 1, then 2.
    int failedLoads = 0;
    for (const auto& c : cases) {
        const QString path = folder.filePath(QStringLiteral("file%1.txt").arg(failedLoads));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const std::string blockBefore = ProgramDevice()->Params().packetInterval;
        const QString pageBefore = Page()->Get<QLineEdit>(serial_page::kPacketInterval)->text();
        ChooseFile(main_menu::kOpenParamSet, path);
        QCOMPARE(Page()->Get<QLineEdit>(serial_page::kPacketInterval)->text(), pageBefore);
        QCOMPARE(std::string(ProgramDevice()->Params().packetInterval), blockBefore);
        QCOMPARE(Log().count(QStringLiteral("错误[006]:配置文件读取失败")), ++failedLoads);
        QVERIFY2(Log().contains(c.why), qPrintable(Log()));
    }
}

void MainWindowTest::UnplugDuringReadClosesThePort() {
    // The simulator is unplugged during the read. The read must close the port, log error 005 once
    // and show no message box.
    QVERIFY(Start({"--unplug-after", "2"}, "串口2"));
    Button(kOpenPort)->click();
    ModalWatcher boxes(ModalWatcher::PressEscape());
    QVERIFY(RunWorker(kReadParams));
    ExpectState(kStart);
    QCOMPARE(Log().count(QStringLiteral("错误[005]")), 1);
    QVERIFY2(boxes.Seen() == 0, qPrintable(boxes.Texts().join(QLatin1Char('|'))));
}

void MainWindowTest::EnterAndEscapeDoNothing() {
    QVERIFY(Start({}, "串口2"));
    Button(kOpenPort)->click();
    const QString log = Log();
    // Return and keypad Enter are sent to the tree, the log pane and a line edit. The window must
    // stay up, and nothing new may be logged.
    for (QWidget* focus : {window->Control(kTree), window->Control(kLogPane),
                           static_cast<QWidget*>(Page()->Get<QLineEdit>(serial_page::kPacketInterval))}) {
        focus->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY2(window->isVisible(), qPrintable(focus->objectName()));
    }
    QCOMPARE(Log(), log);
    ExpectState(kDeviceReady);

    // Escape neither closes the window nor touches what was typed.
    QLineEdit* typedInto = Page()->Get<QLineEdit>(serial_page::kPacketInterval);
    typedInto->setText(QStringLiteral("123"));
    for (QWidget* focus :
         {window->Control(kTree), window->Control(kLogPane), static_cast<QWidget*>(typedInto)}) {
        focus->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY2(window->isVisible(), qPrintable(focus->objectName()));
    }
    QCOMPARE(typedInto->text(), QStringLiteral("123"));
    ExpectState(kDeviceReady);
    // The close box still ends it.
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Rejected));
}

void MainWindowTest::NoCloseWhileWorkerRuns() {
    QVERIFY(Start({}, "串口2"));
    Button(kOpenPort)->click();
    Button(kReadParams)->click();
    QVERIFY(!window->isEnabled());
    // reject() and close() are both tried while the read runs, and neither may end the window.
    window->reject();
    window->close();
    QVERIFY2(window->isVisible(), "the window stays while the read runs");
    QVERIFY(QTest::qWaitFor([this] { return window->isEnabled(); }, kWorkerDeadlineMs));
}

void MainWindowTest::MessageBoxFromWorkerDoesNotHang() {
    QVERIFY(Start({}, "串口2"));
    // The watcher presses Escape on the worker thread's box.
    ModalWatcher watcher(ModalWatcher::PressEscape(), 100);
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        ShowErrorBox("串口没有打开");
        returned = true;
    });
    const bool ended = QTest::qWaitFor([&] { return returned.load(); }, kDialogDeadlineMs);
    // Joined before the checks, so a failed QVERIFY cannot leave a joinable thread behind.
    worker.join();
    QVERIFY2(ended, "the worker's message box was shown and closed");
    QCOMPARE(watcher.Titles(), QStringList{QStringLiteral("错误")});
    QCOMPARE(watcher.Texts(), QStringList{QStringLiteral("串口没有打开")});
}

void MainWindowTest::AccessibleNames() {
    QVERIFY(Start({}, "串口1"));
    const std::map<int, const char*> names = {
        {kOpenPort, "打开串口"}, {kClosePort, "关闭串口"},        {kSerialSettings, "配置串口"},
        {kConnect, "连接设备"},  {kReadParams, "读取设备参数"},   {kWriteParams, "写入设备参数"},
        {kRestart, "重启设备"},  {kQueryVersion, "获取软件版本"}, {kClearLog, "清空"},
        {kTree, "选项"},         {kLogPane, "日志窗口"},          {kMonitor, "串口监视"},
    };
    for (const auto& [id, name] : names)
        QVERIFY2(window->Control(id)->accessibleName() == QString::fromUtf8(name),
                 qPrintable(QStringLiteral("control %1 is named \"%2\", not \"%3\"")
                                .arg(id)
                                .arg(name, window->Control(id)->accessibleName())));
    // The eight command buttons must each carry an icon.
    for (int id : {kOpenPort, kClosePort, kSerialSettings, kConnect, kReadParams, kWriteParams, kRestart,
                   kQueryVersion})
        QVERIFY2(!Button(id)->icon().isNull(), qPrintable(QStringLiteral("button %1 has its image").arg(id)));
}

// Into every editable combo box of the window and its serial settings
// dialog, a prefix of one of its items in the other letter case is typed: the
// edit part keeps exactly those characters.
void MainWindowTest::EditableComboBoxesKeepTypedText() {
    QVERIFY(Start({}, "串口2"));
    Button(kOpenPort)->click();
    CUartDlg serialSettings(window.get());
    serialSettings.show();
    QList<QComboBox*> boxes = window->findChildren<QComboBox*>() + serialSettings.findChildren<QComboBox*>();
    int typedInto = 0;
    for (QComboBox* box : boxes) {
        if (!box->isEditable() || box->count() == 0) continue;
        const QString item = box->itemText(box->count() - 1);
        // The typed text is the last item without its last character, with its letter case
        // flipped. For example, "Abc" gives "Ab" and then "AB". When upper case changes nothing,
        // as with digits, the lower-case form is used.
        QString typed = item.left(item.size() - 1);
        typed = typed.toUpper() != typed ? typed.toUpper() : typed.toLower();
        // Qt completes only in a box that has the focus, in the active window.
        auto* page = qobject_cast<PageWindow*>(box->parentWidget());
        // The page is shown only while its box is tried, and hidden again afterwards.
        if (page) page->setVisible(true);
        QApplication::setActiveWindow(box->window());
        box->setFocus();
        QVERIFY2(box->hasFocus(), qPrintable(box->objectName()));
        box->lineEdit()->clear();
        // Key by key, Chinese characters included (keyClicks takes ASCII only).
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, box->lineEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QVERIFY2(box->currentText() == typed,
                 qPrintable(QStringLiteral("%1: typed \"%2\", holds \"%3\"")
                                .arg(box->objectName(), typed, box->currentText())));
        if (page) page->setVisible(false);
        ++typedInto;
    }
    // At least two boxes must have been tried, so the loop cannot pass by skipping every box.
    QVERIFY2(typedInto >= 2, "the access point box and the serial settings' boxes were tried");
}

void MainWindowTest::MenuBarAndAboutBox() {
    QVERIFY(Start({}, "串口1"));
    QMenuBar* bar = window->findChild<QMenuBar*>();
    QStringList menus;
    // Each menu is written as "title:item,item,...", for example "配置:保存配置,读取配置".
    for (QAction* menu : bar->actions()) {
        QStringList items;
        for (QAction* item : menu->menu()->actions()) items << item->text();
        menus << menu->text() + QLatin1Char(':') + items.join(QLatin1Char(','));
    }
    QCOMPARE(
        menus,
        QStringList({QStringLiteral(
                         "文件:读取配置文件,保存配置文件,打开参数文件...,参数另存为...,比较设备与配置文件"),
                     QStringLiteral("串口:打开串口,关闭串口,串口配置,串口监视,检测电表指令..."),
                     QStringLiteral("配置:保存配置,读取配置")}));

    QAction* about = window->AboutItem();
    QCOMPARE(about->text(), QStringLiteral("&关于Quorvel"));
    // The about item uses the platform's standard help key.
    QCOMPARE(about->shortcut(), QKeySequence(QKeySequence::HelpContents));
    QStringList texts;
    QStringList buttons;
    ModalWatcher watcher([&](QWidget* dialog) {
        for (QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) buttons << button->text();
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    about->trigger();
    QCOMPARE(watcher.Titles(), QStringList{QStringLiteral("Quorvel")});
    // 确定 as in every other box, with or without Qt's own translations.
    QCOMPARE(buttons, QStringList{QStringLiteral("确定")});
    // In Chinese, as the rest of the window.
    QVERIFY2(texts.contains(QStringLiteral("Quorvel 版本 2.2.4")), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(texts.contains(LoadBranding().aboutLine), qPrintable(texts.join(QLatin1Char('|'))));
}

void MainWindowTest::AboutItemInTheContextMenu() {
    QVERIFY(Start({}, "串口1"));
    QStringList items;
    // The popup is modal while it is up, so a 20 ms timer reads its items and closes it, which
    // lets sendEvent return with items filled.
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* item : popup->actions()) items << item->text();
            popup->close();
        }
    });
    poll.start(20);
    // The context menu is asked for on the page frame, at (5, 5), a spot with no control, where
    // the about item must be the only entry.
    QWidget* emptyArea = window->Control(kPageFrame);
    const QPoint where(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, where, emptyArea->mapToGlobal(where));
    QApplication::sendEvent(emptyArea, &event);
    QCOMPARE(items, QStringList{QStringLiteral("&关于Quorvel")});
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
