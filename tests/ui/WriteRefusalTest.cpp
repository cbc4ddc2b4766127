// "写入设备参数" refuses a value that the device's commands cannot carry or
// that lies outside the range its page states: a message box names the field
// (and the range), and nothing at all is sent. Against quorvel-dtusim, so
// that "nothing sent" is what the device saw.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PageWindow.h"
#include "app/VelquinDlg.h"
#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "params/ProgramDevice.h"
#include "platform/FixedText.h"
#include "res/MainDialogIds.h"
#include "res/RunParamsPageIds.h"
#include "res/SerialPageIds.h"
#include "settings/TempFolder.h"
#include "sim/SimProcess.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/TestSettings.h"

using namespace main_dialog;

namespace {

// Two minutes for the click's work to finish and the window to take input again. The limit is
// reached only when something hangs.
constexpr int kWorkerDeadlineMs = 120000;

struct RefusalCase {
    const char* name;
    // Runs after the port is opened and before the write. It either types into a page, so the
    // edit's own input filtering applies, or sets a field of the shared parameter block directly.
    std::function<void(CVelquinDlg&, DtuParams&)> change;
    QString message;  // empty: the write goes ahead
};

}  // namespace

class WriteRefusalTest : public QObject {
    Q_OBJECT
private slots:
    void refusedValuesSendNothing();
    void valueReadThatCannotBeWrittenIsNamed();
};

namespace {

// The page that holds control `id`.
PageWindow* PageWith(CVelquinDlg& window, int id) {
    // Searches every page, not only the shown one, so a case can reach a control on a page that
    // was never opened. Returns the first page that has the control, or null.
    for (PageWindow* page : window.Pages().AllPages())
        if (page->Control(id) != nullptr) return page;
    return nullptr;
}

// The simulator on a terminal of its own, and the window on it with the port open.
struct OpenWindow {
    // If the simulator does not start, started stays false and no settings or window are built, so
    // callers check started before using window.
    explicit OpenWindow(const std::vector<std::string>& simOptions) {
        std::string error;
        started = sim.Start(QUORVEL_DTUSIM, simOptions, error);
        if (!started) return;
        settings = std::make_unique<TestSettings>("[PC]\r\nCOM=" + QByteArray::fromStdString(sim.Path()) +
                                                  "\r\nBDRT=9600\r\nRESETDEV=0\r\nDEVCOM=串口2\r\n");
        // The parameter block is shared by the program. Clearing it and applying the defaults
        // gives each run the same starting values whatever an earlier test left there.
        DtuParams& block = ProgramDevice()->Params();
        ClearParams(block);
        ApplyParamDefaults(block);
        window = std::make_unique<CVelquinDlg>();
        window->show();
        // started is overwritten here, so it also ends up false when the window never becomes
        // exposed.
        started = QTest::qWaitForWindowExposed(window.get());
        qobject_cast<QAbstractButton*>(window->Control(kOpenPort))->click();
    }
    // Clicks button `id` and waits until the window takes input again.
    bool Run(int id) const {
        qobject_cast<QAbstractButton*>(window->Control(id))->click();
        // Done means the window is enabled and no modal box is up. A message box still waiting for
        // an answer therefore counts as not finished.
        return QTest::qWaitFor([&] { return window->isEnabled() && !QApplication::activeModalWidget(); },
                               kWorkerDeadlineMs);
    }
    QString Log() const { return qobject_cast<QPlainTextEdit*>(window->Control(kLogPane))->toPlainText(); }

    SimProcess sim;
    bool started = false;
    std::unique_ptr<TestSettings> settings;
    std::unique_ptr<CVelquinDlg> window;
};

}  // namespace

void WriteRefusalTest::refusedValuesSendNothing() {
    // Builds a change that retypes the packet interval on the current page key by key. For
    // example, typing "1x00" ends as 100, which the log then shows in the interval command.
    const auto typed = [](const QString& text) {
        return [text](CVelquinDlg& window, DtuParams&) {
            auto* edit = window.Pages().CurrentPage()->Get<QLineEdit>(serial_page::kPacketInterval);
            edit->clear();
            QTest::keyClicks(edit, text);
        };
    };
    // An empty message means the write must go ahead: there is no box and the log holds the
    // interval command. Any other message must be the only box shown, with no command logged or
    // received.
    const RefusalCase cases[] = {
        {"packet interval below its range", typed("5"), QStringLiteral("数据包间隔时间应为整数20~2000")},
        {"packet interval: letters are not taken", typed("1x00"), ""},
        {"heartbeat interval above its range",
         [](CVelquinDlg&, DtuParams& p) { CopyText(p.heartbeatInterval, "99999"); },
         QStringLiteral("心跳包发送间隔应为整数0~65535")},
        {"reconnect interval 0", [](CVelquinDlg&, DtuParams& p) { CopyText(p.reconnectInterval, "0"); },
         QStringLiteral("重连接时间间隔应为整数1~65535")},
        {"heartbeat interval not a number",
         [](CVelquinDlg&, DtuParams& p) { CopyText(p.heartbeatInterval, "abc"); },
         QStringLiteral("心跳包发送间隔应为整数0~65535")},
        {"comma in the access point", [](CVelquinDlg&, DtuParams& p) { CopyText(p.apn, "CM,NET"); },
         QStringLiteral("GPRS访问接入点不能含有\",\":设备命令用它分隔参数")},
        {"comma in an authorised number",
         [](CVelquinDlg&, DtuParams& p) { CopyText(p.smsAuthNumbers[2], "138,1"); },
         QStringLiteral("服务授权号码3不能含有\",\":设备命令用它分隔参数")},
        {"hash in the heartbeat content",
         [](CVelquinDlg&, DtuParams& p) { CopyText(p.heartbeatContent, "a#"); },
         QStringLiteral("自定义心跳包不能含有\"#\":它会结束设备命令")},
        // As pasted: the page takes it, and the block would get "ID?X".
        {"a character GBK lacks in the id",
         [](CVelquinDlg& window, DtuParams&) {
             PageWindow* page = PageWith(window, run_params_page::kDtuId);
             page->LoadParams();  // as when the page is shown
             auto* edit = page->Get<QLineEdit>(run_params_page::kDtuId);
             edit->clear();
             edit->insert(QStringLiteral("ID😀X"));
             page->StoreParams();  // as when the page is left
         },
         QStringLiteral("DTU身份识别码含有设备代码页(GBK)没有的字符:它会以\"?\"发送,请修改")},
        {"channel 4 port out of range",
         [](CVelquinDlg&, DtuParams& p) {
             // The address is filled so that the port of 65536 is the value this case is about.
             CopyText(p.channels[2].address, "h");
             CopyText(p.channels[2].port, "65536");
         },
         QStringLiteral("数据通道4 端口应为整数1~65535")},
    };
    // Each case starts its own simulator, settings and window, so commands received in one case
    // cannot show up in another case's check.
    for (const RefusalCase& c : cases) {
        SimProcess sim;
        std::string error;
        QVERIFY2(sim.Start(QUORVEL_DTUSIM, {}, error), error.c_str());
        TestSettings settings("[PC]\r\nCOM=" + QByteArray::fromStdString(sim.Path()) +
                              "\r\nBDRT=9600\r\nRESETDEV=0\r\nDEVCOM=串口2\r\n");
        DtuParams& block = ProgramDevice()->Params();
        ClearParams(block);
        ApplyParamDefaults(block);
        auto window = std::make_unique<CVelquinDlg>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        qobject_cast<QAbstractButton*>(window->Control(kOpenPort))->click();
        // The change is applied only after the block was reset to defaults and the port was
        // opened.
        c.change(*window, block);

        // Each modal box is answered with Return on the next turn of the event loop, so the write
        // can finish. The watcher keeps every box's text for the comparisons below.
        ModalWatcher boxes([](QWidget* box) {
            QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Return); });
        });
        qobject_cast<QAbstractButton*>(window->Control(kWriteParams))->click();
        QVERIFY2(QTest::qWaitFor([&] { return window->isEnabled() && !QApplication::activeModalWidget(); },
                                 kWorkerDeadlineMs),
                 c.name);
        const QString log = qobject_cast<QPlainTextEdit*>(window->Control(kLogPane))->toPlainText();
        if (c.message.isEmpty()) {
            QVERIFY2(boxes.Texts().isEmpty(), c.name);
            QVERIFY2(log.contains(QStringLiteral("CMD->AT$DFI=100#")), qPrintable(log));
        } else {
            QVERIFY2(boxes.Texts() == QStringList{c.message},
                     qPrintable(c.name + (": " + boxes.Texts().join('|'))));
            // A refusal must leave no command in the log and none at the simulator. The second
            // check shows that the device itself saw nothing.
            QVERIFY2(!log.contains(QStringLiteral("CMD->")), qPrintable(QString(c.name) + ": " + log));
            QVERIFY2(sim.ReceivedCommands().empty(), c.name);
        }
        // The window is torn down here, before the simulator and settings it was built on go out
        // of scope.
        window.reset();
    }
}

// A device that holds a '#' in its id (no page lets anyone type one): the
// read says which field holds it, and the write sends nothing.
void WriteRefusalTest::valueReadThatCannotBeWrittenIsNamed() {
    const TempFolder folder;
    const std::string store = folder.Path("store.txt");
    // Seeds the simulator's store with an id that holds '#', a value the pages do not let anyone
    // type.
    WriteBytes(store, "DTUID=DTU#1,0\n");
    OpenWindow open({"--store", store});
    QVERIFY(open.started);
    QVERIFY(open.Run(kReadParams));
    QVERIFY2(open.Log().contains(QStringLiteral(
                 "注意:读到的参数中DTU身份识别码不能含有\"#\":它会结束设备命令,写入设备前请修改")),
             qPrintable(open.Log()));
    // The number of commands after the read. The write that follows must not add to it, which the
    // last check compares.
    const size_t read = open.sim.ReceivedCommands().size();

    ModalWatcher boxes(
        [](QWidget* box) { QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Return); }); });
    QVERIFY(open.Run(kWriteParams));
    QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("DTU身份识别码不能含有\"#\":它会结束设备命令")});
    QCOMPARE(open.sim.ReceivedCommands().size(), read);
}

QTEST_MAIN(WriteRefusalTest)
#include "WriteRefusalTest.moc"
