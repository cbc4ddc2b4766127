// Time from the program's start to the main window shown, and the peak memory
// of the process at that point. Goal: under 0.5 s.
//
// Usage: bench_window_start [runs]   (each run is a fresh process)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/VelquinDlg.h"
#include "device/Settings.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
// Compared with the median start-to-shown time over all runs, not with the best or worst run.
constexpr double kGoalSeconds = 0.5;
constexpr int kDefaultRuns = 5;

// One start in this process: prints "<seconds to shown> <seconds in main> <peak KiB>".
int MeasureOnce(int argc, char** argv, SteadyClock::time_point execTime) {
    // Read before QApplication is built, so the time "in main" includes Qt's own setup.
    const SteadyClock::time_point mainTime = SteadyClock::now();
    QApplication app(argc, argv);
    // A fresh empty folder: the settings file named in it is not there, so no settings from an
    // earlier run shape the window; the folder goes away when this function returns.
    QTemporaryDir folder;
    SetSettingsFile(folder.filePath(QStringLiteral("config.ini")).toStdString());
    CVelquinDlg window;
    window.show();
    // Polls in 1 ms slices until the window system reports the window exposed; a window only shown
    // but not yet mapped does not count.
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    // One more pass, so events queued by the exposure are served before the clock is read.
    QCoreApplication::processEvents();
    const SteadyClock::time_point shown = SteadyClock::now();
    rusage usage{};
    // On Linux ru_maxrss is the peak resident size in kilobytes, which the parent turns into MiB.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.4f %.4f %ld\n", std::chrono::duration<double>(shown - execTime).count(),
                std::chrono::duration<double>(shown - mainTime).count(), usage.ru_maxrss);
    return 0;
}

}  // namespace

// Runs in one of two roles: with "--once <clock ticks>" it is the measured child and prints one
// line, and otherwise it is the parent that starts that child once per run and sums up the lines
// read back.
int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--once") {
        // The parent's clock reading just before it started this process.
        const auto execTime =
            SteadyClock::time_point(SteadyClock::duration(std::strtoll(argv[2], nullptr, 10)));
        // Qt sees only the program name, not "--once" and the clock reading.
        int qtArgc = 1;
        return MeasureOnce(qtArgc, argv, execTime);
    }
    // A non-numeric or zero count gives atoi 0; the max makes it one run.
    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    std::vector<double> total, inMain;
    long peakKiB = 0;
    for (int run = 0; run < runs; ++run) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return 1;
        // The steady clock's tick count as text; the child rebuilds the time point from it, as
        // both processes read the same monotonic clock.
        const std::string start = std::to_string(SteadyClock::now().time_since_epoch().count());
        const pid_t child = fork();
        if (child == 0) {
            dup2(pipeFds[1], STDOUT_FILENO);
            close(pipeFds[0]);
            // Reruns this same executable; if exec fails the child exits with 127 and the parent's
            // read sees no line.
            execl("/proc/self/exe", argv[0], "--once", start.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        char line[128] = {};
        // A single read: the child's line is far shorter than the 127 bytes it may take.
        const ssize_t got = read(pipeFds[0], line, sizeof line - 1);
        close(pipeFds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        double seconds = 0, mainSeconds = 0;
        long kib = 0;
        // A run counts only when all three numbers came back.
        if (got <= 0 || std::sscanf(line, "%lf %lf %ld", &seconds, &mainSeconds, &kib) != 3) {
            std::fprintf(stderr, "run %d failed\n", run);
            return 1;
        }
        total.push_back(seconds);
        inMain.push_back(mainSeconds);
        peakKiB = std::max(peakKiB, kib);
    }
    std::sort(total.begin(), total.end());
    std::sort(inMain.begin(), inMain.end());
    // The middle of the sorted times: index 2 of 5 runs; with an even count, the upper of the two
    // middle values.
    const double median = total[total.size() / 2];
    std::printf(
        "window start (%d runs, platform %s)\n", runs,
        qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM").constData() : "default");
    std::printf("  start to shown: median %.3f s, best %.3f s, worst %.3f s (goal < %.1f s: %s)\n", median,
                total.front(), total.back(), kGoalSeconds, median < kGoalSeconds ? "met" : "MISSED");
    std::printf("  of which after main(): median %.3f s\n", inMain[inMain.size() / 2]);
    std::printf("  peak memory: %.1f MiB\n", peakKiB / 1024.0);
    return 0;
}
