// The comparison with the saved parameter set as an object of its own, against
// quorvel-dtusim: no saved set is said in the log and starts nothing; a run
// reports its end on the UI thread and shows its table only after the worker
// has returned, so that the modal table never holds the worker.

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "app/CompareCommand.h"
#include "device/DtuDevice.h"
#include "params/ParamFile.h"
#include "params/ProgramDevice.h"
#include "sim/SimProcess.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/TestSettings.h"

namespace {

// Upper bound in milliseconds for the qWaitFor loop that waits for the worker to return and the
// modal table to close.
constexpr int kWorkerDeadlineMs = 120000;

// Builds section "PC" with the given terminal as COM at 9600 baud, RESETDEV=0 and device port
// "串口2", the port that needs no handshake before device commands.
QByteArray PcSection(const std::string& port) {
    return "[PC]\r\nCOM=" + QByteArray::fromStdString(port) +
           "\r\nBDRT=9600\r\nRESETDEV=0\r\nDEVCOM=串口2\r\n";
}

}  // namespace

class CompareCommandTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void NoSavedSetIsLoggedAndStartsNothing();
    void TableComesAfterTheWorkerReturned();

private:
    // Static bridge for the device's C-style log callback: `test` is the onLogContext pointer set
    // in init, cast back so each logged UTF-8 piece is appended to log.
    static void CollectLog(const char* text, void* test) {
        static_cast<CompareCommandTest*>(test)->log += QString::fromUtf8(text);
    }

    SimProcess sim;
    std::unique_ptr<TestSettings> settings;
    QString log;
};

// The log hook goes on the shared program device before each test, so whatever Prepare logs lands
// in log.
void CompareCommandTest::init() {
    log.clear();
    CDtuDevice* device = ProgramDevice();
    device->onLogContext = this;
    device->onLog = CollectLog;
}

// The port is closed and the hook removed, so the next test starts with an idle device that writes
// into no destroyed test object.
void CompareCommandTest::cleanup() {
    CDtuDevice* device = ProgramDevice();
    device->ClosePort();
    device->onLog = nullptr;
    device->onLogContext = nullptr;
    settings.reset();
}

void CompareCommandTest::NoSavedSetIsLoggedAndStartsNothing() {
    // The settings file holds only section "PC" and no parameter set, so Prepare has nothing to
    // compare with.
    settings = std::make_unique<TestSettings>(PcSection("/dev/null"));
    QWidget window;
    CompareCommand compare(&window, *ProgramDevice());
    // Prepare returns a callable, and an empty one means no comparison was started.
    QVERIFY(!compare.Prepare());
    QVERIFY2(
        log.contains(QStringLiteral("无法比较:配置文件读取失败(") + QString::fromStdString(settings->Path())),
        qPrintable(log));
}

void CompareCommandTest::TableComesAfterTheWorkerReturned() {
    std::string error;
    QVERIFY2(sim.Start(QUORVEL_DTUSIM, {}, error), error.c_str());
    settings = std::make_unique<TestSettings>(PcSection(sim.Path()));
    CDtuDevice* device = ProgramDevice();
    // Saving the device's block into the settings file first gives the comparison a saved set to
    // read.
    QVERIFY(SaveParamFileTo(*device, settings->Path()).ok());
    QVERIFY(device->OpenFromSettings().ok());

    QWidget window;
    CompareCommand compare(&window, *device);
    int finished = 0;
    connect(&compare, &CompareCommand::finished, this, [&] { ++finished; });
    std::atomic<bool> workerReturned{false};
    bool returnedWhenShown = false;
    QWidget* tableParent = nullptr;
    QString summary;
    // Runs when the table appears: it records whether the worker had already returned, the table's
    // parent and its label, then presses Return from a zero timer so the key reaches the table's
    // own modal loop.
    ModalWatcher watcher([&](QWidget* dialog) {
        returnedWhenShown = workerReturned;
        tableParent = dialog->parentWidget();
        summary = dialog->findChild<QLabel*>()->text();
        QTimer::singleShot(0, dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Return); });
    });

    // Prepare runs on the UI thread, and the work it returns runs on a separate thread.
    std::function<void()> work = compare.Prepare();
    QVERIFY(work);
    std::thread worker([&] {
        work();
        workerReturned = true;
    });
    const bool shown = QTest::qWaitFor(
        [&] { return watcher.Seen() == 1 && !QApplication::activeModalWidget(); }, kWorkerDeadlineMs);
    // Joining before any QVERIFY means a failed check cannot leave the test with a joinable
    // std::thread, whose destructor would terminate the program.
    worker.join();
    QVERIFY(shown);
    QCOMPARE(finished, 1);
    QVERIFY2(returnedWhenShown, "the table was shown while the worker still waited");
    QCOMPARE(tableParent, &window);
    QVERIFY2(summary.startsWith(QStringLiteral("设备参数与配置文件")), qPrintable(summary));
}

QTEST_MAIN(CompareCommandTest)
#include "CompareCommandTest.moc"
