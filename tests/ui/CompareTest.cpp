// "比较设备与配置文件" against quorvel-dtusim: offered exactly when the read is,
// says "alike" right after the device's values were saved, then lists the
// fields the device changed (passwords masked) while the pages' block keeps
// what it held.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "app/VelquinDlg.h"
#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "params/ProgramDevice.h"
#include "platform/FixedText.h"
#include "res/MainDialogIds.h"
#include "res/MainMenuIds.h"
#include "sim/SimProcess.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/TestSettings.h"

using namespace main_dialog;

namespace {

constexpr int kWorkerDeadlineMs = 120000;

// What the comparison's dialog showed: its summary line and the table's rows
// as "field|saved|device".
struct Shown {
    QString title;
    QString summary;
    QString savedColumn;  // the table's header over the saved values
    QStringList rows;
};

// Calls `onEvent` with every event of the object it filters.
class EventHook : public QObject {
public:
    explicit EventHook(std::function<void(QEvent*)> onEvent) : onEvent(std::move(onEvent)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        onEvent(event);
        return false;
    }

private:
    std::function<void(QEvent*)> onEvent;
};

}  // namespace

class CompareTest : public QObject {
    Q_OBJECT
private slots:
    void OfferedWhenTheReadIsAndShowsTheDifferences();
    void EachComparisonShowsItsOwnResult();
    void ComparesWithTheSetLastLoadedOrSaved();

    void cleanup();

private:
    // Starts the simulator as the port of the settings (device port "串口2":
    // no handshake) and shows a fresh main window.
    bool StartOnSimulator();
    // Triggers the comparison and returns what its dialog showed once it came.
    bool Compare(Shown& shown);
    // Runs menu item `id`, answering its file dialog with `path`.
    void ChooseFile(int id, const QString& path);

    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<TestSettings> settings;
    std::unique_ptr<CVelquinDlg> window;
};

bool CompareTest::StartOnSimulator() {
    sim = std::make_unique<SimProcess>();
    std::string error;
    if (!sim->Start(QUORVEL_DTUSIM, {}, error)) {
        qWarning("simulator: %s", error.c_str());
        return false;
    }
    settings = std::make_unique<TestSettings>("[PC]\r\nCOM=" + QByteArray::fromStdString(sim->Path()) +
                                              "\r\nBDRT=9600\r\nRESETDEV=0\r\nDEVCOM=串口2\r\n");
    window = std::make_unique<CVelquinDlg>();
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
}

void CompareTest::cleanup() {
    window.reset();
    settings.reset();
    sim.reset();
}

bool CompareTest::Compare(Shown& shown) {
    ModalWatcher watcher([&shown](QWidget* dialog) {
        shown.title = dialog->windowTitle();
        shown.summary = dialog->findChild<QLabel*>()->text();
        if (auto* table = dialog->findChild<QTableWidget*>()) {
            shown.savedColumn = table->horizontalHeaderItem(1)->text();
            for (int row = 0; row < table->rowCount(); ++row)
                shown.rows << table->item(row, 0)->text() + "|" + table->item(row, 1)->text() + "|" +
                                  table->item(row, 2)->text();
        }
        QTimer::singleShot(0, dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Return); });
    });
    window->MenuItem(main_menu::kCompare)->trigger();
    return QTest::qWaitFor(
        [&] { return watcher.Seen() == 1 && window->isEnabled() && !QApplication::activeModalWidget(); },
        kWorkerDeadlineMs);
}

void CompareTest::ChooseFile(int id, const QString& path) {
    ModalWatcher watcher(ModalWatcher::ChooseFile(path));
    window->MenuItem(id)->trigger();
    QCOMPARE(watcher.Seen(), 1);
}

void CompareTest::OfferedWhenTheReadIsAndShowsTheDifferences() {
    QVERIFY(StartOnSimulator());
    QAction* compare = window->MenuItem(main_menu::kCompare);
    QVERIFY(compare);
    QVERIFY2(!compare->isEnabled(), "port closed");

    QTest::mouseClick(qobject_cast<QAbstractButton*>(window->Control(kOpenPort)), Qt::LeftButton);
    QVERIFY2(compare->isEnabled(), "port open: the read is offered, so is the comparison");
    qobject_cast<QAbstractButton*>(window->Control(kReadParams))->click();
    QVERIFY(QTest::qWaitFor([&] { return window->isEnabled(); }, kWorkerDeadlineMs));
    window->MenuItem(main_menu::kSaveFile)->trigger();

    Shown alike;
    QVERIFY(Compare(alike));
    QCOMPARE(alike.summary, QStringLiteral("设备参数与配置文件一致"));
    QVERIFY(alike.rows.isEmpty());

    // The device changes behind the window's back.
    char reply[CDtuDevice::kReplySize];
    QVERIFY(ProgramDevice()->SendCommand("AT$DTUID=CHANGED,0#\r\n", reply).ok());
    QVERIFY(ProgramDevice()->SendCommand("AT$APN=CMNET,,newpw#\r\n", reply).ok());

    Shown different;
    QVERIFY(Compare(different));
    QCOMPARE(different.summary, QStringLiteral("设备参数与配置文件有2处不同:"));
    QCOMPARE(different.rows, (QStringList{QStringLiteral("GPRS访问密码||*****"),
                                          QStringLiteral("DTU身份识别码|00000000001|CHANGED")}));
    QCOMPARE(std::string(ProgramDevice()->Params().dtuId), std::string("00000000001"));

    QTest::mouseClick(qobject_cast<QAbstractButton*>(window->Control(kClosePort)), Qt::LeftButton);
    QVERIFY2(!compare->isEnabled(), "port closed again");
}

// A second comparison started as the first one ends, before its dialog is
// shown, leaves the first dialog with the first result: not the second's,
// still being read.
void CompareTest::EachComparisonShowsItsOwnResult() {
    QVERIFY(StartOnSimulator());
    QTest::mouseClick(qobject_cast<QAbstractButton*>(window->Control(kOpenPort)), Qt::LeftButton);
    qobject_cast<QAbstractButton*>(window->Control(kReadParams))->click();
    QVERIFY(QTest::qWaitFor([&] { return window->isEnabled(); }, kWorkerDeadlineMs));
    window->MenuItem(main_menu::kSaveFile)->trigger();
    char reply[CDtuDevice::kReplySize];
    QVERIFY(ProgramDevice()->SendCommand("AT$DTUID=CHANGED,0#\r\n", reply).ok());

    // The moment the first comparison gives the window back, the user asks again.
    bool armed = true;
    EventHook again([&](QEvent* event) {
        if (!armed || event->type() != QEvent::EnabledChange || !window->isEnabled()) return;
        armed = false;
        QMetaObject::invokeMethod(
            window.get(), [this] { window->MenuItem(main_menu::kCompare)->trigger(); }, Qt::QueuedConnection);
    });
    window->installEventFilter(&again);

    QStringList summaries;
    ModalWatcher watcher([&summaries](QWidget* dialog) {
        summaries << dialog->findChild<QLabel*>()->text();
        QTimer::singleShot(0, dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Return); });
    });
    window->MenuItem(main_menu::kCompare)->trigger();
    QVERIFY(QTest::qWaitFor(
        [&] { return watcher.Seen() == 2 && window->isEnabled() && !QApplication::activeModalWidget(); },
        kWorkerDeadlineMs));
    QVERIFY(!armed);
    const QString one = QStringLiteral("设备参数与配置文件有1处不同:");
    QCOMPARE(summaries, (QStringList{one, one}));
    window->removeEventFilter(&again);
}

// After "参数另存为..." or "打开参数文件..." the comparison takes that file, named in
// its title and table; after "读取配置文件" or "保存配置文件" the settings file again.
void CompareTest::ComparesWithTheSetLastLoadedOrSaved() {
    QVERIFY(StartOnSimulator());
    QTest::mouseClick(qobject_cast<QAbstractButton*>(window->Control(kOpenPort)), Qt::LeftButton);
    qobject_cast<QAbstractButton*>(window->Control(kReadParams))->click();
    QVERIFY(QTest::qWaitFor([&] { return window->isEnabled(); }, kWorkerDeadlineMs));
    window->MenuItem(main_menu::kSaveFile)->trigger();  // the device's set, in the settings file
    QTemporaryDir folder;
    const QString customer = folder.filePath(QStringLiteral("客户甲.ini"));
    CopyText(ProgramDevice()->Params().dtuId, "CUSTOMER");
    ChooseFile(main_menu::kSaveParamSetAs, customer);

    const QString settingsTitle = QStringLiteral("比较设备与配置文件 - %1")
                                      .arg(QFileInfo(QString::fromStdString(settings->Path())).fileName());
    const QString customerTitle = QStringLiteral("比较设备与参数文件 - 客户甲.ini");
    const QString customerDiffers = QStringLiteral("设备参数与参数文件有1处不同:");
    const QStringList customerRows{QStringLiteral("DTU身份识别码|CUSTOMER|00000000001")};
    const struct {
        const char* name;
        int menuItem;  // run before the comparison; 0: none
        QString title;
        QString summary;
    } steps[] = {
        {"after 参数另存为", 0, customerTitle, customerDiffers},
        {"after 读取配置文件", main_menu::kLoadFile, settingsTitle, QStringLiteral("设备参数与配置文件一致")},
        {"after 打开参数文件", main_menu::kOpenParamSet, customerTitle, customerDiffers},
        {"after 保存配置文件", main_menu::kSaveFile, settingsTitle,
         QStringLiteral("设备参数与配置文件有1处不同:")},
    };
    for (const auto& step : steps) {
        if (step.menuItem == main_menu::kOpenParamSet)
            ChooseFile(step.menuItem, customer);
        else if (step.menuItem != 0)
            window->MenuItem(step.menuItem)->trigger();
        Shown shown;
        QVERIFY2(Compare(shown), step.name);
        QVERIFY2(shown.title == step.title, qPrintable(QString(step.name) + ": " + shown.title));
        QVERIFY2(shown.summary == step.summary, qPrintable(QString(step.name) + ": " + shown.summary));
        if (step.title == customerTitle) {
            QVERIFY2(shown.savedColumn == QStringLiteral("参数文件"), step.name);
            QVERIFY2(shown.rows == customerRows,
                     qPrintable(QString(step.name) + ": " + shown.rows.join(',')));
        }
    }
}

QTEST_MAIN(CompareTest)
#include "CompareTest.moc"
