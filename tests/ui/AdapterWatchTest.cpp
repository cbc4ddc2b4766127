// Adapters that come and go, seen by the window's watch on its own: the open
// port's hang-up is reported as soon as nothing else uses the port, and a lost
// port is reported back once each time its name leads to a terminal again,
// when "RECONNECT" is on. The adapter is quorvel-dtusim behind a stable link,
// unplugged by ending it; the system's port events come from FakePorts.

#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "app/AdapterWatch.h"
#include "device/DtuDevice.h"
#include "params/ProgramDevice.h"
#include "sim/SimProcess.h"
#include "tests/support/FakePorts.h"
#include "tests/ui/TestSettings.h"

namespace {

constexpr int kEventWaitMs = 10000;
constexpr char kBackLine[] = "检测到串口重新接入,自动重新打开串口";

}  // namespace

class AdapterWatchTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void HangUpIsReportedOnceThePortIsFree();
    void SystemRemovalIsReportedForTheOpenPort();
    void LostPortIsReportedBackOnce();
    void BackAgainAfterGoingAwayAgain();

private:
    bool Plug();
    void Store(const char* reconnect);
    // A watch over the window `window` whose reports are counted.
    std::unique_ptr<AdapterWatch> Watch(QWidget& window);

    static void CollectLog(const char* text, void* test) {
        static_cast<AdapterWatchTest*>(test)->log += QString::fromUtf8(text);
    }

    FakePorts fake;
    QTemporaryDir linkFolder;
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<TestSettings> settings;
    QString log;
    bool inUse = false;
    int inUseAsked = 0;
    int gone = 0;
    int back = 0;
};

void AdapterWatchTest::init() {
    log.clear();
    inUse = false;
    inUseAsked = gone = back = 0;
    ProgramDevice()->onLogContext = this;
    ProgramDevice()->onLog = CollectLog;
}

void AdapterWatchTest::cleanup() {
    ProgramDevice()->ClosePort();
    ProgramDevice()->onLog = nullptr;
    ProgramDevice()->onLogContext = nullptr;
    sim.reset();
    settings.reset();
}

bool AdapterWatchTest::Plug() {
    sim = std::make_unique<SimProcess>();
    std::string error;
    if (!sim->Start(QUORVEL_DTUSIM, {"--link", linkFolder.filePath(QStringLiteral("ttyDTU")).toStdString()},
                    error)) {
        qWarning("simulator: %s", error.c_str());
        return false;
    }
    return true;
}

void AdapterWatchTest::Store(const char* reconnect) {
    settings.reset();
    settings = std::make_unique<TestSettings>(
        "[PC]\r\nCOM=" + linkFolder.filePath(QStringLiteral("ttyDTU")).toUtf8() +
        "\r\nBDRT=9600\r\nRESETDEV=0\r\nDEVCOM=串口2\r\nRECONNECT=" + reconnect + "\r\n");
}

std::unique_ptr<AdapterWatch> AdapterWatchTest::Watch(QWidget& window) {
    auto watch = std::make_unique<AdapterWatch>(&window, *ProgramDevice(), [this] {
        ++inUseAsked;
        return inUse;
    });
    connect(watch.get(), &AdapterWatch::portGone, this, [this] { ++gone; });
    connect(watch.get(), &AdapterWatch::portBack, this, [this] { ++back; });
    return watch;
}

// A worker or the connect dialog meets the unplug itself: the watch asks
// again until they are done with the port, then reports it.
void AdapterWatchTest::HangUpIsReportedOnceThePortIsFree() {
    QVERIFY(Plug());
    Store("0");
    QWidget window;
    const auto watch = Watch(window);
    QVERIFY(ProgramDevice()->OpenFromSettings().ok());
    inUse = true;

    sim.reset();
    QTRY_VERIFY_WITH_TIMEOUT(inUseAsked >= 2, kEventWaitMs);
    QCOMPARE(gone, 0);
    inUse = false;
    QTRY_COMPARE_WITH_TIMEOUT(gone, 1, kEventWaitMs);
    QCOMPARE(log.count(QStringLiteral("错误[005]")), 1);
}

void AdapterWatchTest::SystemRemovalIsReportedForTheOpenPort() {
    QVERIFY(Plug());
    Store("0");
    QWidget window;
    const auto watch = Watch(window);

    // Nothing is open: a removal is no news.
    fake.Send(PortMonitor::Change::Removed, "pts");
    QTRY_VERIFY_WITH_TIMEOUT(fake.Delivered(), kEventWaitMs);
    QCOMPARE(inUseAsked, 0);

    QVERIFY(ProgramDevice()->OpenFromSettings().ok());
    fake.Send(PortMonitor::Change::Removed, "ttyUSB9");
    QTRY_VERIFY_WITH_TIMEOUT(fake.Delivered(), kEventWaitMs);
    QCOMPARE(inUseAsked, 1);
    QCOMPARE(gone, 0);  // the open port still answers

    sim.reset();
    QTRY_COMPARE_WITH_TIMEOUT(gone, 1, kEventWaitMs);
}

void AdapterWatchTest::LostPortIsReportedBackOnce() {
    struct Case {
        const char* name;
        bool lost;  // the window closed the port because its adapter went away
        const char* reconnect;
        bool plugged;  // a terminal is behind the port's name
        int reports;
    };
    const Case cases[] = {
        {"lost, back, reconnect on", true, "1", true, 1},
        {"closed by the user", false, "1", true, 0},
        {"reconnect off", true, "0", true, 0},
        {"not back", true, "1", false, 0},
    };
    for (const Case& c : cases) {
        init();
        if (c.plugged) QVERIFY(Plug());
        Store(c.reconnect);
        QWidget window;
        const auto watch = Watch(window);
        watch->PortClosed(c.lost);
        for (int look = 0; look < 3; ++look) watch->ReconnectIfBack();
        QVERIFY2(back == c.reports, c.name);
        QVERIFY2(log.count(QString::fromUtf8(kBackLine)) == c.reports, c.name);
        sim.reset();
    }
}

// Tried once while the name stays back; again when it went away and came
// back, or when the system announces a port.
void AdapterWatchTest::BackAgainAfterGoingAwayAgain() {
    QVERIFY(Plug());
    Store("1");
    QWidget window;
    const auto watch = Watch(window);
    watch->PortClosed(true);
    watch->ReconnectIfBack();
    watch->ReconnectIfBack();
    QCOMPARE(back, 1);

    sim.reset();
    watch->ReconnectIfBack();
    QVERIFY(Plug());
    watch->ReconnectIfBack();
    QCOMPARE(back, 2);

    fake.Send(PortMonitor::Change::Added, "ttyUSB0");
    QTRY_VERIFY_WITH_TIMEOUT(fake.Delivered(), kEventWaitMs);
    QCOMPARE(back, 3);
}

QTEST_MAIN(AdapterWatchTest)
#include "AdapterWatchTest.moc"
