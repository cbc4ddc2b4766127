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

#include "app/VelquinDlg.h"
#include "device/DtuDevice.h"
#include "app/PageWindow.h"
#include "params/DtuParams.h"
#include "params/ProgramDevice.h"
#include "platform/FixedText.h"
#include "res/MainDialogIds.h"
#include "res/SerialPageIds.h"
#include "sim/SimProcess.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/TestSettings.h"

using namespace main_dialog;

namespace {

constexpr int kWorkerDeadlineMs = 120000;

struct RefusalCase {
    const char* name;
    std::function<void(CVelquinDlg&, DtuParams&)> change;
    QString message;  // empty: the write goes ahead
};

}  // namespace

class WriteRefusalTest : public QObject {
    Q_OBJECT
private slots:
    void refusedValuesSendNothing();
};

void WriteRefusalTest::refusedValuesSendNothing() {
    const auto typed = [](const QString& text) {
        return [text](CVelquinDlg& window, DtuParams&) {
            auto* edit = window.Pages().CurrentPage()->Get<QLineEdit>(serial_page::kPacketInterval);
            edit->clear();
            QTest::keyClicks(edit, text);
        };
    };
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
        {"channel 4 port out of range",
         [](CVelquinDlg&, DtuParams& p) {
             CopyText(p.channels[2].address, "h");
             CopyText(p.channels[2].port, "65536");
         },
         QStringLiteral("数据通道4 端口应为整数1~65535")},
    };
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
        c.change(*window, block);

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
            QVERIFY2(!log.contains(QStringLiteral("CMD->")), qPrintable(QString(c.name) + ": " + log));
            QVERIFY2(sim.ReceivedCommands().empty(), c.name);
        }
        window.reset();
    }
}

QTEST_MAIN(WriteRefusalTest)
#include "WriteRefusalTest.moc"
