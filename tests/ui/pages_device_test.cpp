// The pages against quorvel-dtusim over a real pseudo-terminal: a read shows
// the device's values on every page, values typed on every page reach the
// device on a write, and the custom command lines go out after a read, after
// a write (before the restart) and on "发送".
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

#include "PagesTestSupport.h"
#include "app/UiThread.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "pages/CustomAtDlg.h"
#include "params/ParamTransfer.h"
#include "params/ProgramDevice.h"
#include "platform/UiHooks.h"
#include "res/CustomCommandPageIds.h"
#include "res/DataChannelPageIds.h"
#include "res/MobileServicePageIds.h"
#include "res/RunParamsPageIds.h"
#include "res/SerialPageIds.h"
#include "res/SmsAuthPageIds.h"
#include "sim/SimProcess.h"

namespace serial = serial_page;
namespace net = mobile_service_page;
namespace sms = sms_auth_page;
namespace run = run_params_page;
namespace channels = data_channel_page;
namespace custom = custom_command_page;

namespace {

constexpr uint32_t kBaud = 9600;
constexpr int kTraceTimeoutMs = 10000;

// What the test's device log and message boxes have seen; the sink runs on
// whichever thread logs.
struct Recorder {
    std::mutex mutex;
    std::string log;
    std::vector<std::string> boxes;
    bool closePortWhenGone = false;

    static Recorder& Get() {
        static Recorder recorder;
        return recorder;
    }
    static void OnLog(const char* text, void*) {
        Recorder& r = Get();
        bool gone = false;
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            r.log += text;
            gone = r.closePortWhenGone && std::string_view(text).find("错误[005]") != std::string_view::npos;
        }
        // As the window does when the adapter is pulled out.
        if (gone) RunOnUiThread([] { ProgramDevice()->ClosePort(); });
    }
    static void OnBox(const char* text, const char* caption) {
        std::lock_guard<std::mutex> lock(Get().mutex);
        Get().boxes.push_back(std::string(caption) + "|" + text);
    }
};

// Runs `work` on a worker, as the window runs the reader and writer, serving
// the worker's calls into the UI thread meanwhile.
void RunOnWorker(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    WaitServingEvents([&done] { return done.load(); });
    worker.join();
}

// A control's value as text: an edit's or a list's text, a check box as "1" or "0".
QString ValueOf(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* box = qobject_cast<QComboBox*>(control)) return box->currentText();
    return qobject_cast<QCheckBox*>(control)->isChecked() ? "1" : "0";
}
void SetValue(QWidget* control, const QString& value) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(value);
    } else if (auto* box = qobject_cast<QComboBox*>(control)) {
        if (box->isEditable())
            box->setEditText(value);
        else
            box->setCurrentIndex(box->findText(value));
    } else {
        qobject_cast<QCheckBox*>(control)->setChecked(value == "1");
    }
}

struct PageValue {
    const char* page;  // tree label
    int id;
    QString value;
};

}  // namespace

class PagesDeviceTest : public QObject {
    Q_OBJECT

    QTemporaryDir settingsDir;
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<PageHost> host;

    // Starts the simulator with `store` lines as its parameter store and opens the program's device on it.
    void Connect(const std::vector<std::string>& store, const std::vector<std::string>& options = {}) {
        sim = std::make_unique<SimProcess>();
        const std::string storePath = sim->Folder() + "/store";
        std::ofstream file(storePath, std::ios::binary);
        for (const std::string& line : store) file << line << '\n';
        file.close();
        std::vector<std::string> arguments{"--store", storePath};
        arguments.insert(arguments.end(), options.begin(), options.end());
        std::string error;
        QVERIFY2(sim->Start(QUORVEL_DTUSIM, arguments, error), error.c_str());
        QVERIFY(ProgramDevice()->OpenPort(sim->Path(), kBaud).ok());
    }

    bool SimReceivedEnding(const std::vector<std::string>& tail) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTraceTimeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<std::string> received = sim->ReceivedCommands();
            if (received.size() >= tail.size() &&
                std::equal(tail.begin(), tail.end(), received.end() - tail.size()))
                return true;
            QTest::qWait(20);
        }
        return false;
    }

    QWidget* Control(const char* page, int id) {
        host->DoubleClick(page);
        return ById<QWidget>(host->pages.CurrentPage(), id);
    }

    // Ticks and fills the custom command rows: {tick, edit, text}.
    void SetCustomRows(const std::vector<std::tuple<int, int, bool, QString>>& rows) {
        host->DoubleClick("命令交互");
        for (const auto& [tick, edit, ticked, text] : rows) {
            ById<QCheckBox>(host->Find<CCustomAtDlg>(), tick)->setChecked(ticked);
            ById<QLineEdit>(host->Find<CCustomAtDlg>(), edit)->setText(text);
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(settingsDir.isValid());
        SetSettingsFile(settingsDir.filePath("config.ini").toStdString());
        ProgramDevice()->onLog = &Recorder::OnLog;
        SetMessageBoxHook(&Recorder::OnBox);
    }
    void init() {
        ClearParams(ProgramDevice()->Params());
        ApplyParamDefaults(ProgramDevice()->Params());
        QVERIFY(WriteSetting("PC", "RESETDEV", "0").ok());
        {
            Recorder& r = Recorder::Get();
            std::lock_guard<std::mutex> lock(r.mutex);
            r.log.clear();
            r.boxes.clear();
            r.closePortWhenGone = false;
        }
        host = std::make_unique<PageHost>();
        host->pages.EnableAllPages(true);
    }
    void cleanup() {
        ProgramDevice()->ClosePort();
        host.reset();
        sim.reset();
    }
    void cleanupTestCase() { SetMessageBoxHook(nullptr); }

    void readShowsTheDeviceValuesOnEveryPage() {
        const std::string station = Utf8ToDevice("站点一");
        Connect({"UART=115200,7,2,2,1", "DFI=250", "APN=cmiot.Mixed,user1,secret",
                 "WKPH=13900000001,13900000002,,,13900000005", "PSWDAUTH=1,abc123", "DTUID=" + station + ",1",
                 "DBGMODE=1", "HBTIME=120", "HBHEAD=AA55,1", "REDIALGAP=30", "WKMODE=3", "PHNO=13700000000",
                 "SERVER1=UDP,host1.example,7001", "SERVER2=1,host2.example,7002", "SERVER3=0,,",
                 "SERVER4=1,10.0.0.4,7004", "SERVER5=0,old.example,7005"});
        RunOnWorker([] { static_cast<void>(ReadDeviceParams(*ProgramDevice())); });
        host->pages.CurrentPage()->LoadParams();

        const PageValue expected[] = {
            {"DTU连接设置参数", serial::kBaud, "115200"},
            {"DTU连接设置参数", serial::kDataBits, "7"},
            {"DTU连接设置参数", serial::kParity, "EVEN"},
            {"DTU连接设置参数", serial::kStopBits, "2"},
            {"DTU连接设置参数", serial::kFlowControl, "OFF"},
            {"DTU连接设置参数", serial::kPacketInterval, "250"},
            {"移动服务参数", net::kApn, "cmiot.Mixed"},
            {"移动服务参数", net::kUser, "user1"},
            {"移动服务参数", net::kPassword, "secret"},
            {"短信服务授权", sms::kNumber1, "13900000001"},
            {"短信服务授权", sms::kNumber2, "13900000002"},
            {"短信服务授权", sms::kNumber3, ""},
            {"短信服务授权", sms::kNumber5, "13900000005"},
            {"短信服务授权", sms::kPassword, "abc123"},
            {"运行参数", run::kDtuId, "站点一"},
            {"运行参数", run::kDtuIdHex, "1"},
            {"运行参数", run::kDebug, "ON"},
            {"运行参数", run::kHeartbeatInterval, "120"},
            {"运行参数", run::kHeartbeatContent, "AA55"},
            {"运行参数", run::kHeartbeatHex, "1"},
            {"运行参数", run::kReconnectInterval, "30"},
            {"运行参数", run::kProtocol, "SR"},
            {"运行参数", run::kPhone, "13700000000"},
            {"数据通道设置", channels::kProtocol, "UDP"},
            {"数据通道设置", channels::kChannel1Address, "host1.example"},
            {"数据通道设置", channels::kChannel1Port, "7001"},
            {"数据通道设置", channels::kChannel2Address, "host2.example"},
            {"数据通道设置", channels::kChannel2Port, "7002"},
            {"数据通道设置", channels::kChannel3Address, ""},
            {"数据通道设置", channels::kChannel4Address, "10.0.0.4"},
            {"数据通道设置", channels::kChannel4Port, "7004"},
            {"数据通道设置", channels::kChannel5Address, ""},
        };
        for (const PageValue& v : expected) {
            const QString shown = ValueOf(Control(v.page, v.id));
            QVERIFY2(shown == v.value, qPrintable(QString("%1 %2: %3").arg(v.page).arg(v.id).arg(shown)));
        }
        QVERIFY(!Control("运行参数", run::kPhone)->isHidden());
    }

    void typedValuesReachTheDeviceOnWrite() {
        Connect({});
        const PageValue typed[] = {
            {"DTU连接设置参数", serial::kBaud, "38400"},
            {"DTU连接设置参数", serial::kDataBits, "7"},
            {"DTU连接设置参数", serial::kParity, "ODD"},
            {"DTU连接设置参数", serial::kStopBits, "2"},
            {"DTU连接设置参数", serial::kFlowControl, "ON"},
            {"DTU连接设置参数", serial::kPacketInterval, "500"},
            {"移动服务参数", net::kApn, "uninet"},
            {"移动服务参数", net::kUser, "me"},
            {"移动服务参数", net::kPassword, "pw"},
            {"短信服务授权", sms::kNumber1, "1"},
            {"短信服务授权", sms::kNumber2, "2"},
            {"短信服务授权", sms::kNumber3, "3"},
            {"短信服务授权", sms::kNumber4, "4"},
            {"短信服务授权", sms::kNumber5, "5"},
            {"短信服务授权", sms::kPassword, "12345678"},
            {"运行参数", run::kDtuId, "ABCD"},
            {"运行参数", run::kDtuIdHex, "1"},
            {"运行参数", run::kDebug, "ON"},
            {"运行参数", run::kHeartbeatInterval, "60"},
            {"运行参数", run::kHeartbeatContent, "A1B2"},
            {"运行参数", run::kHeartbeatHex, "1"},
            {"运行参数", run::kReconnectInterval, "20"},
            {"运行参数", run::kProtocol, "SR"},
            {"运行参数", run::kPhone, "13500000000"},
            {"数据通道设置", channels::kProtocol, "UDP"},
            {"数据通道设置", channels::kChannel1Address, "h1"},
            {"数据通道设置", channels::kChannel1Port, "8001"},
            {"数据通道设置", channels::kChannel2Address, "h2"},
            {"数据通道设置", channels::kChannel2Port, "8002"},
            {"数据通道设置", channels::kChannel3Address, "h3"},
            {"数据通道设置", channels::kChannel3Port, "8003"},
            {"数据通道设置", channels::kChannel4Address, ""},
            {"数据通道设置", channels::kChannel5Address, "h5"},
            {"数据通道设置", channels::kChannel5Port, "8005"},
        };
        for (const PageValue& v : typed) SetValue(Control(v.page, v.id), v.value);
        // As the write command does: the visible page stores first.
        host->pages.CurrentPage()->StoreParams();
        RunOnWorker([] { static_cast<void>(WriteDeviceParams(*ProgramDevice())); });

        const std::vector<std::string> received = sim->ReceivedCommands();
        const char* expected[] = {
            "AT$UART=38400,7,1,2,1#",  "AT$DFI=500#",           "AT$APN=uninet,me,pw#",
            "AT$WKPH=1,2,3,4,5#",      "AT$PSWDAUTH=1,123456#", "AT$DTUID=ABCD,1#",
            "AT$DBGMODE=1#",           "AT$HBTIME=60#",         "AT$HBHEAD=A1B2,1#",
            "AT$REDIALGAP=20#",        "AT$WKMODE=3#",          "AT$PHNO=13500000000#",
            "AT$SERVER1=UDP,h1,8001#", "AT$SERVER2=1,h2,8002#", "AT$SERVER3=1,h3,8003#",
            "AT$SERVER4=0,,#",         "AT$SERVER5=1,h5,8005#",
        };
        std::string all = " not among:";
        for (const std::string& line : received) all += " " + line;
        for (const char* command : expected)
            QVERIFY2(std::find(received.begin(), received.end(), command) != received.end(),
                     (command + all).c_str());
    }

    // Ticked, non-empty lines go out after everything was read, and after
    // everything was written but before the restart; the others never.
    void customLinesFollowEveryReadAndWrite() {
        Connect({});
        QVERIFY(WriteSetting("PC", "RESETDEV", "1").ok());
        SetCustomRows({{custom::kTick1, custom::kLine1, true, "AT$VERSION?"},
                       {custom::kTick2, custom::kLine2, true, ""},
                       {custom::kTick3, custom::kLine3, false, "AT$NOT=1#"},
                       {custom::kTick4, custom::kLine4, true, "AT$LAST=1#"},
                       {custom::kTick5, custom::kLine5, false, ""}});

        // The window takes the ticked lines on its own thread and hands them to the worker.
        const CustomLines lines = host->pages.TickedCustomLines();
        RunOnWorker([&lines] { static_cast<void>(ReadDeviceParams(*ProgramDevice(), lines)); });
        QVERIFY(SimReceivedEnding({"AT$SERVER5?", "AT$VERSION?", "AT$LAST=1#"}));

        RunOnWorker([&lines] { static_cast<void>(WriteDeviceParams(*ProgramDevice(), lines)); });
        QVERIFY(SimReceivedEnding({"AT$VERSION?", "AT$LAST=1#", "AT$RESTART=1#"}));
        const std::vector<std::string> received = sim->ReceivedCommands();
        QCOMPARE(std::count(received.begin(), received.end(), "AT$NOT=1#"), 0);
        QCOMPARE(std::count(received.begin(), received.end(), "AT$LAST=1#"), 2);
        QCOMPARE(std::count(received.begin(), received.end(), ""), 0);
    }

    void sendButtonSendsTickedLinesCutTo127Bytes() {
        Connect({});
        const QString longLine = "AT$" + QString("L").repeated(147);
        SetCustomRows({{custom::kTick1, custom::kLine1, true, "AT$VERSION?"},
                       {custom::kTick3, custom::kLine3, true, longLine},
                       {custom::kTick4, custom::kLine4, false, "AT$X"}});
        host->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host->window));
        QTest::mouseClick(ById<QPushButton>(host->Find<CCustomAtDlg>(), custom::kSend), Qt::LeftButton);

        QCOMPARE(sim->ReceivedCommands(),
                 (std::vector<std::string>{"AT$VERSION?", longLine.left(127).toStdString()}));
        QVERIFY(host->window.isEnabled());
        std::lock_guard<std::mutex> lock(Recorder::Get().mutex);
        QVERIFY(Recorder::Get().log.find("CMD->AT$VERSION?") < Recorder::Get().log.find("CMD->AT$LLL"));
    }

    // Once the adapter is gone and the window has closed the port, the
    // remaining lines are not sent into a closed port one error box each.
    void unpluggedAdapterEndsTheSend() {
        Connect({}, {"--unplug-after", "1"});
        Recorder::Get().closePortWhenGone = true;
        SetCustomRows({{custom::kTick1, custom::kLine1, true, "AT$VERSION?"},
                       {custom::kTick2, custom::kLine2, true, "AT$A=1#"},
                       {custom::kTick3, custom::kLine3, true, "AT$B=1#"},
                       {custom::kTick4, custom::kLine4, true, "AT$C=1#"}});
        host->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host->window));
        QTest::mouseClick(ById<QPushButton>(host->Find<CCustomAtDlg>(), custom::kSend), Qt::LeftButton);

        QCOMPARE(sim->ReceivedCommands(), std::vector<std::string>{"AT$VERSION?"});
        std::lock_guard<std::mutex> lock(Recorder::Get().mutex);
        QCOMPARE(Recorder::Get().boxes, std::vector<std::string>{});
        QVERIFY(Recorder::Get().log.find("CMD->AT$C=1#") == std::string::npos);
    }
};

QTEST_MAIN(PagesDeviceTest)
#include "pages_device_test.moc"
