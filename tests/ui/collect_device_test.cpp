// Poll commands edited on the page travel through the device and the
// parameter file: a write sends them as "AT$MDBCMD=" lines, a read brings them
// back into the list, and a save and load keeps them, a Chinese preamble too.
// The simulated DTU answers on a real pseudo-terminal.

#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <thread>

#include "app/UiThread.h"
#include "collect/CollDataDlg.h"
#include "collect_support.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/ParamFile.h"
#include "params/ParamSetNotice.h"
#include "params/ParamTransfer.h"
#include "platform/Clock.h"
#include "platform/FixedText.h"
#include "platform/posix/TermiosLine.h"
#include "sim/SimProcess.h"

namespace {

constexpr uint32_t kBaud = 9600;
constexpr int kTraceTimeoutMs = 5000;

// The device's fixed waits (350 ms before each reply, 200 ms before a read)
// cut short, so a whole read takes well under a second; the 10 ms polls for a
// late reply stay real, so a slow simulator still gets its full patience.
class BriefClock final : public Clock {
public:
    static constexpr uint32_t kLongestSleepMs = 20;
    void SleepMs(uint32_t ms) override { SystemClock().SleepMs(std::min(ms, kLongestSleepMs)); }
    uint64_t NowMs() override { return SystemClock().NowMs(); }
};

// The window's side of the notice of a changed parameter set, as far as the
// data collection page is concerned: a read refreshes it while it is shown,
// and a loaded file runs the tree handler with "数据采集" as the selected item.
bool collectPageShown = false;
CDTUCollData* collectPage = nullptr;  // the page of the test that runs

void OnParamSetChanged(ParamSetChange change) {
    RunOnUiThread([change] {
        if (change == ParamSetChange::kLoaded) collectPageShown = true;
        if (collectPageShown && collectPage) collectPage->LoadCollectPage();
    });
}

bool WaitForTrace(SimProcess& sim, const std::function<bool(const std::vector<std::string>&)>& done) {
    QDeadlineTimer deadline(kTraceTimeoutMs);
    while (!done(sim.ReceivedCommands())) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(5);
    }
    return true;
}

// The lines from "AT$MDBCOLL=" up to the next "AT$SERVER1=".
std::vector<std::string> CollectionLines(const std::vector<std::string>& received) {
    auto first = std::find_if(received.begin(), received.end(),
                              [](const std::string& line) { return line.starts_with("AT$MDBCOLL="); });
    auto last = std::find_if(first, received.end(),
                             [](const std::string& line) { return line.starts_with("AT$SERVER1="); });
    return {first, last};
}

const std::string kChinesePreambleGbk = "\xD6\xD0\xCE\xC4";  // "中文"

}  // namespace

class CollectDeviceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        std::string error;
        QVERIFY2(sim.Start(QUORVEL_DTUSIM, {}, error), error.c_str());
        SetSettingsFile(sim.Folder() + "/config.ini");
        SubscribeParamSetChanged(OnParamSetChanged);
    }
    void cleanupTestCase() {
        SubscribeParamSetChanged({});
        SetSettingsFile("");
        collectPageShown = false;
    }
    void init() {
        ClearParams(g_params);
        ApplyParamDefaults(g_params);
        collectPageShown = false;
        QVERIFY(device.OpenPort(sim.Path(), kBaud).ok());
    }
    void cleanup() { device.ClosePort(); }

    void editedCommandsAreWrittenReadBackSavedAndLoaded() {
        PageFixture f;
        collectPage = f.page;
        EditOnThePage(f);
        const QStringList addresses = f.Column(1), preambles = f.Column(5), types = f.Column(6);
        QCOMPARE(addresses, (QStringList{"007", "255"}));
        QCOMPARE(preambles, (QStringList{"中文", "0a0B"}));

        // The write: the intervals, the emptied device list, then one line per command.
        QVERIFY(WriteDeviceParams(device));
        const std::vector<std::string> expected = {
            "AT$MDBCOLL=5,30#",
            "AT$MDBCMD=0#",
            "AT$MDBCMD=1,070300000001,0," + kChinesePreambleGbk + "#",
            "AT$MDBCMD=2,FF01FFFFFFFF,1,0a0B#",
        };
        QVERIFY2(
            WaitForTrace(sim, [&](const auto& received) { return CollectionLines(received) == expected; }),
            "the collection lines of the write");

        // A read while the page is not the chosen one leaves the list alone.
        ClearParams(g_params);
        QCOMPARE(ReadOnAWorker(), Status::kOk);
        QCOMPARE(f.Column(1), addresses);

        // A read while it is shown brings the commands back into it; numbers
        // come back as the device holds them (7, not 007).
        f.page->LoadCollectPage();
        QCOMPARE(f.List().rowCount(), 2);
        g_params.collectCount = 0;
        f.page->LoadCollectPage();
        QCOMPARE(f.List().rowCount(), 0);
        collectPageShown = true;
        QCOMPARE(ReadOnAWorker(), Status::kOk);
        QCOMPARE(CommandCount(), 2);
        QCOMPARE(f.Column(0), (QStringList{" 1", " 2"}));
        QCOMPARE(f.Column(1), (QStringList{"7", "255"}));
        QCOMPARE(f.Column(2), (QStringList{"03", "01"}));
        QCOMPARE(f.Column(3), (QStringList{"0", "65535"}));
        QCOMPARE(f.Column(4), (QStringList{"1", "65535"}));
        QCOMPARE(f.Column(5), preambles);
        QCOMPARE(f.Column(6), types);
        QCOMPARE(f.Edit(collect_page::kCollectInterval).text(), "5");
        QCOMPARE(f.Edit(collect_page::kReportInterval).text(), "30");

        // Saved and loaded back: the file load rebuilds the list through the tree handler.
        const QStringList columns[] = {f.Column(1), f.Column(2), f.Column(3),
                                       f.Column(4), f.Column(5), f.Column(6)};
        QVERIFY(SaveParamFile(device));
        ClearParams(g_params);
        f.page->LoadCollectPage();
        QCOMPARE(f.List().rowCount(), 0);
        QVERIFY(LoadParamFile(device));
        QCOMPARE(CommandCount(), 2);
        for (int c = 1; c <= 6; ++c) QCOMPARE(f.Column(c), columns[c - 1]);
        QCOMPARE(std::string(FieldText(g_params.collectCmds[0].preamble)), kChinesePreambleGbk);
        QCOMPARE(f.Edit(collect_page::kCollectInterval).text(), "5");
    }

private:
    // Three commands added, the first deleted, the next modified; the intervals typed.
    void EditOnThePage(PageFixture& f) {
        ModalDriver driver;
        driver.QueueEditor(FillAndOk({.deviceAddress = "1",
                                      .registerAddress = "10",
                                      .registerCount = "20",
                                      .formatIndex = 1,
                                      .preamble = "ABC"}));
        driver.QueueEditor(FillAndOk({.deviceAddress = "9"}));
        driver.QueueEditor(FillAndOk({.deviceAddress = "255",
                                      .functionIndex = 0,
                                      .registerAddress = "65535",
                                      .registerCount = "65535",
                                      .formatIndex = 0,
                                      .preamble = "0a0B"}));
        driver.QueueEditor(FillAndOk({.deviceAddress = "007", .formatIndex = 1, .preamble = "中文"}));
        for (int i = 0; i < 3; ++i) f.Click(collect_page::kAdd);
        f.Select({0});
        f.Click(collect_page::kDelete);
        f.Select({0});
        f.Click(collect_page::kModify);
        f.Edit(collect_page::kCollectInterval).setText("5");
        f.Edit(collect_page::kReportInterval).setText("30");
        QCOMPARE(driver.messages, QStringList{});
        QCOMPARE(driver.editorsSeen, 4);
        QCOMPARE(CommandCount(), 2);
    }

    // The read as the window runs it: on a worker, whose page refresh is
    // carried out on this thread while it waits.
    Status ReadOnAWorker() {
        std::atomic<bool> done = false;
        Status result = Status::kFailed;
        std::thread worker([&] {
            result = ReadDeviceParams(device).status();
            done = true;
        });
        WaitServingEvents([&] { return done.load(); });
        worker.join();
        return result;
    }

    SimProcess sim;
    BriefClock clock;
    CDtuDevice device{MakeTermiosLine(), clock, g_params};
};

QTEST_MAIN(CollectDeviceTest)
#include "collect_device_test.moc"
