// The serial monitor's window under a 1 MB burst sent at full speed over a
// pseudo-terminal: the time from a line's arrival on the line (its write to
// the terminal) to its display, the window's longest stall, and what is kept.
// Goals: a line shown within 100 ms at the 99th percentile, no stall of the
// event loop over 100 ms, at most SerialMonitor::kMaxLinesKept lines kept.
// A line the view would push out at once is never drawn; its time counts as
// the moment a later line was shown. The burst is far faster than any line
// speed (a pseudo-terminal ignores it): 115200 bit/s carries 180 such lines a second.

#include <pty.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/MonitorDlg.h"
#include "device/DtuDevice.h"
#include "params/ProgramDevice.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr size_t kBurstBytes = 1024 * 1024;
constexpr int kMarkerEvery = 64;  // every so many lines one is timed
constexpr double kGoalLatencyMs = 100;
constexpr double kGoalStallMs = 100;
constexpr int kGiveUpSeconds = 120;

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

double Ms(SteadyClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// "L000123 ..." lines of 64 bytes; the line number says which line it is.
std::string BurstLine(int number) {
    char head[16];
    std::snprintf(head, sizeof head, "L%06d ", number);
    std::string line = head;
    line.append(64 - 2 - line.size(), 'x');
    return line + "\r\n";
}

int LineNumber(const QString& shown) {
    const qsizetype at = shown.indexOf(QLatin1String(" L"));
    return at < 0 ? -1 : shown.mid(at + 2, 6).toInt();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int master = -1;
    int slave = -1;
    char slaveName[256] = {};
    if (openpty(&master, &slave, slaveName, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    CDtuDevice& device = *ProgramDevice();
    if (!device.OpenPort(slaveName, 115200)) {
        std::fprintf(stderr, "cannot open %s\n", slaveName);
        return 1;
    }
    const long rssBefore = ResidentKb();
    MonitorDlg monitor(device, nullptr);
    monitor.resize(900, 600);
    monitor.show();

    const int lines = static_cast<int>(kBurstBytes / BurstLine(0).size());
    std::mutex sentMutex;
    std::map<int, SteadyClock::time_point> sentAt;  // marker line -> its write
    std::thread writer([&] {
        for (int i = 0; i < lines; ++i) {
            const std::string line = BurstLine(i);
            for (size_t off = 0; off < line.size();) {
                const ssize_t n = ::write(master, line.data() + off, line.size() - off);
                if (n > 0) off += static_cast<size_t>(n);
            }
            if (i % kMarkerEvery == 0) {
                std::lock_guard<std::mutex> lock(sentMutex);
                sentAt[i] = SteadyClock::now();
            }
        }
    });

    double longestStallMs = 0;
    SteadyClock::time_point lastTick = SteadyClock::now();
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const SteadyClock::time_point now = SteadyClock::now();
        longestStallMs = std::max(longestStallMs, Ms(now - lastTick));
        lastTick = now;
    });
    ticker.start(5);

    std::vector<double> latenciesMs;
    int shownUpTo = -1;
    const SteadyClock::time_point start = SteadyClock::now();
    while (shownUpTo < lines - 1 && SteadyClock::now() - start < std::chrono::seconds(kGiveUpSeconds)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int last = LineNumber(monitor.View()->document()->lastBlock().text());
        if (last <= shownUpTo) continue;
        const SteadyClock::time_point now = SteadyClock::now();
        std::lock_guard<std::mutex> lock(sentMutex);
        for (auto it = sentAt.upper_bound(shownUpTo); it != sentAt.end() && it->first <= last; ++it)
            latenciesMs.push_back(Ms(now - it->second));
        shownUpTo = last;
    }
    const double totalMs = Ms(SteadyClock::now() - start);
    writer.join();
    std::sort(latenciesMs.begin(), latenciesMs.end());
    const auto percentile = [&](double p) {
        return latenciesMs.empty() ? -1.0 : latenciesMs[static_cast<size_t>(p * (latenciesMs.size() - 1))];
    };
    const int kept = monitor.View()->blockCount();
    std::printf("serial monitor, 1 MB burst (%d lines of 64 bytes) over a pseudo-terminal, platform %s\n",
                lines, QGuiApplication::platformName().toUtf8().constData());
    std::printf("  all shown after:             %.0f ms (%s)\n", totalMs,
                shownUpTo == lines - 1 ? "complete" : "INCOMPLETE");
    std::printf("  arrival to display, median:  %.1f ms\n", percentile(0.5));
    std::printf("  arrival to display, 99th %%:  %.1f ms (goal <= %.0f: %s)\n", percentile(0.99),
                kGoalLatencyMs, percentile(0.99) <= kGoalLatencyMs ? "met" : "MISSED");
    std::printf("  longest event-loop stall:    %.1f ms (goal <= %.0f: %s)\n", longestStallMs, kGoalStallMs,
                longestStallMs <= kGoalStallMs ? "met" : "MISSED");
    std::printf("  lines kept in the view:      %d (cap %zu: %s)\n", kept, SerialMonitor::kMaxLinesKept,
                static_cast<size_t>(kept) <= SerialMonitor::kMaxLinesKept ? "met" : "MISSED");
    std::printf("  resident memory grown by:    %ld kB\n", ResidentKb() - rssBefore);
    monitor.close();
    device.ClosePort();
    ::close(slave);
    ::close(master);
    return 0;
}
