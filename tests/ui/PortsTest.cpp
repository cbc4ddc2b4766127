// Ports you can recognise and adapters that come and go: the serial settings
// dialog's port list with descriptions and by-id names, following plugs and
// unplugs while it is open, and the main window closing an unplugged port and
// reopening it when it comes back. The system's ports are replaced by
// FakePorts; the adapter is quorvel-dtusim behind a stable link, unplugged by
// ending it and plugged back by starting another on the same link.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/UartDlg.h"
#include "app/VelquinDlg.h"
#include "device/DtuDevice.h"
#include "params/ProgramDevice.h"
#include "res/MainDialogIds.h"
#include "res/SerialSettingsDialogIds.h"
#include "sim/Ser2netProcess.h"
#include "sim/SimProcess.h"
#include "tests/support/FakePorts.h"
#include "tests/ui/TestSettings.h"

using namespace main_dialog;
using namespace serial_settings_dialog;

namespace {

constexpr int kEventWaitMs = 10000;
// The window reopens a lost port within two seconds of its name leading to a
// terminal again when RECONNECT is on; that long without a reopen shows that
// it leaves the port closed when RECONNECT is off.
constexpr int kReopenBoundMs = 2000;
// Long enough for two more tries at a server port, which are made 5 s apart.
constexpr int kServerRetryWaitMs = 11'000;

const PortInfo kFtdi = UsbPort("ttyUSB1", "FTDI FT232R USB UART", "A50285BI");
const PortInfo kCh340 = UsbPort("ttyUSB0", "QinHeng Electronics USB Serial", "0001");
const PortInfo kBoardUart{"ttyS0", "/dev/ttyS0", "", ""};

QStringList Texts(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QByteArray PcSection(const QByteArray& port, const QByteArray& extra = "") {
    return "[PC]\r\nCOM=" + port + "\r\nBDRT=9600\r\nRESETDEV=0\r\nDEVCOM=串口2\r\n" + extra;
}

}  // namespace

class PortsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ProgramDevice(); }
    void cleanup();

    void ListShowsDescriptionsAndByIdNames();
    void StoredByIdNameIsChosenWhereverTheAdapterIs();
    void ListFollowsPlugsAndKeepsTheChoice();
    void ReconnectBoxIsStoredOnlyWhenChanged();
    void UnplugClosesTheIdlePortAndTheAdapterOpensAgain();
    void RemovalClosesOnlyTheOpenPort();
    void ReconnectReopensThePortByItself();
    void PortBackButHeldIsTriedOnce();
    void ServerPortIsTriedAgainUntilItsDeviceIsBack();
    void ServerReconnectIsSaidOnceAndItsSuccessLogged();

private:
    QComboBox* PortBoxOf(CUartDlg& dialog) { return qobject_cast<QComboBox*>(dialog.Control(kPortBox)); }
    // Quorvel-dtusim on `link`, the window on it (or on `port`, a server's in
    // front of it) with "RECONNECT" as given.
    bool StartWindow(const QByteArray& reconnect, const std::string& port = {});
    // ser2net in front of the simulator's link.
    bool StartServer(Ser2netProcess& server);
    bool PlugSimulator();
    QString Log() { return qobject_cast<QPlainTextEdit*>(window->Control(kLogPane))->toPlainText(); }
    QAbstractButton* Button(int id) { return qobject_cast<QAbstractButton*>(window->Control(id)); }
    void ExpectClosedPortButtons();

    FakePorts fake;
    QTemporaryDir linkFolder;
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<TestSettings> settings;
    std::unique_ptr<CVelquinDlg> window;
};

void PortsTest::cleanup() {
    window.reset();
    sim.reset();
    settings.reset();
    fake.SetList({});
}

void PortsTest::ListShowsDescriptionsAndByIdNames() {
    fake.SetList({kFtdi, kBoardUart, kCh340});
    TestSettings stored(PcSection(""));
    CUartDlg dialog(nullptr);
    QComboBox* box = PortBoxOf(dialog);
    // In text order of the names, each USB port followed by its by-id name.
    QCOMPARE(Texts(box),
             QStringList({"ttyS0", "ttyUSB0 - QinHeng Electronics USB Serial (0001)", Q(kCh340.byId),
                          "ttyUSB1 - FTDI FT232R USB UART (A50285BI)", Q(kFtdi.byId)}));
    QCOMPARE(box->currentIndex(), -1);

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    box->setCurrentIndex(3);
    qobject_cast<QPushButton*>(dialog.Control(kConfirm))->click();
    QCOMPARE(TestSettings::Pc("COM"), std::string("ttyUSB1"));
}

void PortsTest::StoredByIdNameIsChosenWhereverTheAdapterIs() {
    for (const char* number : {"ttyUSB1", "ttyUSB7"}) {
        PortInfo ftdi = kFtdi;
        ftdi.name = number;
        fake.SetList({ftdi, kCh340});
        TestSettings stored(PcSection(QByteArray::fromStdString(kFtdi.byId)));
        CUartDlg dialog(nullptr);
        QComboBox* box = PortBoxOf(dialog);
        QCOMPARE(box->count(), 4);  // no entry of its own: the list holds it
        QCOMPARE(box->currentText(), Q(kFtdi.byId));
        QVERIFY2(box->itemText(box->currentIndex() - 1).startsWith(QLatin1String(number)), number);

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        qobject_cast<QCheckBox*>(dialog.Control(kRestartBox))->setChecked(true);
        qobject_cast<QPushButton*>(dialog.Control(kConfirm))->click();
        QCOMPARE(TestSettings::Pc("COM"), kFtdi.byId);
    }
}

void PortsTest::ListFollowsPlugsAndKeepsTheChoice() {
    fake.SetList({kBoardUart});
    TestSettings stored(PcSection("ttyS0"));
    CUartDlg dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QComboBox* box = PortBoxOf(dialog);
    QCOMPARE(Texts(box), QStringList({"ttyS0"}));
    QCOMPARE(fake.Watchers(), size_t(1));

    fake.Plug(kFtdi);
    QTRY_COMPARE_WITH_TIMEOUT(box->count(), 3, kEventWaitMs);
    QCOMPARE(box->currentText(), QStringLiteral("ttyS0"));

    box->setCurrentIndex(box->findText(Q(kFtdi.byId)));
    fake.Unplug("ttyUSB1");
    // The chosen adapter is gone from the list but stays the choice: it may come back.
    QTRY_COMPARE_WITH_TIMEOUT(Texts(box), QStringList({Q(kFtdi.byId), "ttyS0"}), kEventWaitMs);
    QCOMPARE(box->currentText(), Q(kFtdi.byId));

    fake.Unplug("ttyS0");
    QTRY_COMPARE_WITH_TIMEOUT(box->count(), 1, kEventWaitMs);
    qobject_cast<QPushButton*>(dialog.Control(kConfirm))->click();
    QCOMPARE(TestSettings::Pc("COM"), kFtdi.byId);
}

void PortsTest::ReconnectBoxIsStoredOnlyWhenChanged() {
    struct Case {
        const char* name;
        QByteArray extra;
        bool shown;
        bool tick;
        const char* stored;  // "RECONNECT" afterwards; nullptr: no such key
    };
    const Case cases[] = {
        {"no key, untouched", "", false, false, nullptr},
        {"no key, ticked", "", false, true, "1"},
        {"on, cleared", "RECONNECT=1\r\n", true, false, "0"},
        {"on, untouched", "RECONNECT=1\r\n", true, true, "1"},
    };
    for (const Case& c : cases) {
        TestSettings stored(PcSection("ttyS0", c.extra));
        CUartDlg dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* box = qobject_cast<QCheckBox*>(dialog.Control(kReconnectBox));
        QCOMPARE(box->accessibleName(), QStringLiteral("断开后自动重连"));
        QVERIFY2(box->isChecked() == c.shown, c.name);
        box->setChecked(c.tick);
        qobject_cast<QPushButton*>(dialog.Control(kConfirm))->click();
        QVERIFY2(dialog.result() == QDialog::Accepted, c.name);
        if (c.stored)
            QVERIFY2(TestSettings::Pc("RECONNECT") == c.stored, c.name);
        else
            QVERIFY2(!stored.Bytes().contains("RECONNECT"), c.name);
    }
}

bool PortsTest::PlugSimulator() {
    sim = std::make_unique<SimProcess>();
    std::string error;
    const std::string link = linkFolder.filePath(QStringLiteral("ttyDTU")).toStdString();
    if (!sim->Start(QUORVEL_DTUSIM, {"--link", link}, error)) {
        qWarning("simulator: %s", error.c_str());
        return false;
    }
    return true;
}

bool PortsTest::StartWindow(const QByteArray& reconnect, const std::string& port) {
    if (!PlugSimulator()) return false;
    const QByteArray link = linkFolder.filePath(QStringLiteral("ttyDTU")).toUtf8();
    settings = std::make_unique<TestSettings>(
        PcSection(port.empty() ? link : QByteArray::fromStdString(port), "RECONNECT=" + reconnect + "\r\n"));
    window = std::make_unique<CVelquinDlg>();
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
}

bool PortsTest::StartServer(Ser2netProcess& server) {
    std::string error;
    if (server.Start(linkFolder.path().toStdString(),
                     linkFolder.filePath(QStringLiteral("ttyDTU")).toStdString(), error))
        return true;
    qWarning("ser2net: %s", error.c_str());
    return false;
}

// The adapter pulled out while the port is idle: the port itself tells of the
// hang-up (a pseudo-terminal never raises a udev event), and the window says it
// once and closes the port. Without reconnecting it stays closed; the adapter
// plugged back in (another terminal behind the same name) opens as before.
void PortsTest::UnplugClosesTheIdlePortAndTheAdapterOpensAgain() {
    QVERIFY(StartWindow("0"));
    Button(kOpenPort)->click();
    QVERIFY(ProgramDevice()->IsOpen());

    sim.reset();  // the adapter is pulled out
    QTRY_VERIFY_WITH_TIMEOUT(!ProgramDevice()->IsOpen(), kEventWaitMs);
    QCOMPARE(Log().count(QStringLiteral("错误[005]")), 1);
    ExpectClosedPortButtons();

    QVERIFY(PlugSimulator());
    fake.Send(PortMonitor::Change::Added, "pts");
    QTRY_VERIFY_WITH_TIMEOUT(fake.Delivered(), kEventWaitMs);
    QTest::qWait(kReopenBoundMs);
    QVERIFY2(!ProgramDevice()->IsOpen(), "RECONNECT=0 leaves the port closed");
    Button(kOpenPort)->click();
    QVERIFY(ProgramDevice()->IsOpen());
    QVERIFY(Button(kReadParams)->isEnabled());
}

// The system telling of a pulled adapter closes the port as well, and only
// for the open port's own adapter.
void PortsTest::RemovalClosesOnlyTheOpenPort() {
    QVERIFY(StartWindow("0"));
    Button(kOpenPort)->click();
    QVERIFY(ProgramDevice()->IsOpen());

    fake.Send(PortMonitor::Change::Removed, "ttyUSB9");
    QTRY_VERIFY_WITH_TIMEOUT(fake.Delivered(), kEventWaitMs);
    QVERIFY2(ProgramDevice()->IsOpen(), "another port going away leaves an open port alone");

    // The window looks at the port when told, whichever of the two tells first.
    fake.Send(PortMonitor::Change::Removed, "pts");
    sim.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!ProgramDevice()->IsOpen(), kEventWaitMs);
    QCOMPARE(Log().count(QStringLiteral("错误[005]")), 1);
    ExpectClosedPortButtons();
}

// With RECONNECT on, the port comes back by itself once a terminal is behind
// its name again: the simulator re-creates its link, and no udev event says so.
void PortsTest::ReconnectReopensThePortByItself() {
    QVERIFY(StartWindow("1"));
    Button(kOpenPort)->click();
    QVERIFY(ProgramDevice()->IsOpen());

    for (int round = 1; round <= 2; ++round) {
        sim.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!ProgramDevice()->IsOpen(), kEventWaitMs);
        // A port plugged in while the adapter is still away changes nothing.
        fake.Send(PortMonitor::Change::Added, "ttyUSB9");
        QTRY_VERIFY_WITH_TIMEOUT(fake.Delivered(), kEventWaitMs);
        QVERIFY(!ProgramDevice()->IsOpen());
        QCOMPARE(Log().count(QStringLiteral("自动重新打开")), round - 1);

        QVERIFY(PlugSimulator());
        QTRY_VERIFY_WITH_TIMEOUT(ProgramDevice()->IsOpen(), kEventWaitMs);
        QCOMPARE(Log().count(QStringLiteral("检测到串口重新接入,自动重新打开串口")), round);
        QCOMPARE(Log().count(QStringLiteral("打开成功")), round + 1);
        QCOMPARE(Log().count(QStringLiteral("错误[005]")), round);
        QVERIFY(Button(kReadParams)->isEnabled());
        QVERIFY(!Button(kOpenPort)->isEnabled());
    }
}

// A name that leads to a terminal again which cannot be opened (another
// program holds it) is tried once, not twice a second with a line each time.
void PortsTest::PortBackButHeldIsTriedOnce() {
    QVERIFY(StartWindow("1"));
    Button(kOpenPort)->click();
    QVERIFY(ProgramDevice()->IsOpen());
    sim.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!ProgramDevice()->IsOpen(), kEventWaitMs);

    // Taken before the window's event loop runs again, so before it looks.
    QVERIFY(PlugSimulator());
    const std::unique_ptr<int, void (*)(int*)> holder(
        new int(open(linkFolder.filePath(QStringLiteral("ttyDTU")).toUtf8().constData(),
                     O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)),
        [](int* fd) {
            if (*fd >= 0) close(*fd);
            delete fd;
        });
    QVERIFY(*holder >= 0);
    QCOMPARE(flock(*holder, LOCK_EX | LOCK_NB), 0);
    QTRY_COMPARE_WITH_TIMEOUT(Log().count(QStringLiteral("打开失败")), 1, kEventWaitMs);
    QTest::qWait(kReopenBoundMs);
    QCOMPARE(Log().count(QStringLiteral("打开失败")), 1);
    QCOMPARE(Log().count(QStringLiteral("自动重新打开")), 1);
    QVERIFY(!ProgramDevice()->IsOpen());
}

// ser2net in front of the simulator: the server closing the connection when
// its terminal goes is an unplug. While the simulator is away a reopen finds
// the server without its device; only a connection shows that it is back, so
// the window tries again every few seconds.
void PortsTest::ServerPortIsTriedAgainUntilItsDeviceIsBack() {
    if (Ser2netProcess::Program().empty()) QSKIP("ser2net is not installed (scripts/test.sh installs it)");
    Ser2netProcess server;
    QVERIFY(StartServer(server));
    QVERIFY(StartWindow("1", server.RawTcpName()));
    Button(kOpenPort)->click();
    QVERIFY(ProgramDevice()->IsOpen());

    sim.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!ProgramDevice()->IsOpen(), kEventWaitMs);
    QCOMPARE(Log().count(QStringLiteral("错误[005]")), 1);
    QTRY_VERIFY_WITH_TIMEOUT(Log().contains(QStringLiteral("Device open failure")), kEventWaitMs);

    QVERIFY(PlugSimulator());
    QTRY_VERIFY_WITH_TIMEOUT(ProgramDevice()->IsOpen(), kEventWaitMs);
    QCOMPARE(Log().count(QStringLiteral("错误[005]")), 1);
    QVERIFY(Button(kReadParams)->isEnabled());
    window.reset();  // closes the port before the server goes
}

// An RFC 2217 server whose device stays away: the log says that a
// reconnection is being tried and why it failed, once, not at every try (each
// 5 s); never that the port is back before it is, and once that it is.
void PortsTest::ServerReconnectIsSaidOnceAndItsSuccessLogged() {
    if (Ser2netProcess::Program().empty()) QSKIP("ser2net is not installed (scripts/test.sh installs it)");
    Ser2netProcess server;
    QVERIFY(StartServer(server));
    QVERIFY(StartWindow("1", server.Rfc2217Name()));
    Button(kOpenPort)->click();
    QVERIFY(ProgramDevice()->IsOpen());

    sim.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!ProgramDevice()->IsOpen(), kEventWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Log().contains(QStringLiteral("Device open failure")), kEventWaitMs);
    // Two more tries, 5 s apart.
    QTest::qWait(kServerRetryWaitMs);
    QCOMPARE(Log().count(QStringLiteral("正在尝试重新连接")), 1);
    QCOMPARE(Log().count(QStringLiteral("Device open failure")), 1);
    QCOMPARE(Log().count(QStringLiteral("检测到串口重新接入")), 0);
    QCOMPARE(Log().count(QStringLiteral("打开失败")), 0);
    QVERIFY(!ProgramDevice()->IsOpen());

    QVERIFY(PlugSimulator());
    QTRY_VERIFY_WITH_TIMEOUT(ProgramDevice()->IsOpen(), kEventWaitMs);
    QCOMPARE(Log().count(QStringLiteral("已重新连接串口服务器: ") + Q(server.Rfc2217Name())), 1);
    QCOMPARE(Log().count(QStringLiteral("正在尝试重新连接")), 1);
    QVERIFY(Button(kReadParams)->isEnabled());
    QVERIFY(!Button(kOpenPort)->isEnabled());
    window.reset();  // closes the port before the server goes
}

void PortsTest::ExpectClosedPortButtons() {
    QVERIFY(Button(kOpenPort)->isEnabled());
    QVERIFY(Button(kSerialSettings)->isEnabled());
    for (int id : {kClosePort, kReadParams})
        QVERIFY2(!Button(id)->isEnabled(), qPrintable(QString::number(id)));
}

QTEST_MAIN(PortsTest)
#include "PortsTest.moc"
