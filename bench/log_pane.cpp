// The log pane's cost per appended line at 100,000 lines against its cost at
// the first 1,000. Goal: ratio <= 1.5 (appending stays constant time).
//
// Lines are appended as the device logs them, and the events are served after
// each (the pane repaints), as when a worker's log line reaches the window.
// The machine may be busy: the two costs are measured in alternating rounds
// and the best round of each counts.

#include <QApplication>
#include <QPlainTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/LogPane.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kBlock = 1000;
constexpr int kTotalLines = 100000;
constexpr int kRounds = 5;
constexpr double kGoalRatio = 1.5;

// Appends `count` lines starting at line number `first`; seconds per line.
double AppendLines(LogPane& pane, int first, int count) {
    const SteadyClock::time_point start = SteadyClock::now();
    for (int i = first; i < first + count; ++i) {
        if (i % 2 == 0) {  // a command line: one piece with its line end
            pane.Append(QStringLiteral("CMD->AT$SERVER%1?\r\n").arg(i % 4 + 2));
        } else {  // a reply: the text, then the line end in a second piece
            pane.Append(
                QStringLiteral("ACK->+SERVER%1:1,\"192.168.1.%2\",%3").arg(i % 4 + 2).arg(i % 250).arg(i));
            pane.Append(QStringLiteral("\r\n"));
        }
        QCoreApplication::processEvents();
    }
    return std::chrono::duration<double>(SteadyClock::now() - start).count() / count;
}

// A pane of the size it has in the main window.
void ShowAsInWindow(QPlainTextEdit& edit) {
    edit.resize(822, 143);
    edit.show();
    QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPlainTextEdit freshEdit;
    QPlainTextEdit fullEdit;
    ShowAsInWindow(freshEdit);
    ShowAsInWindow(fullEdit);
    LogPane fresh(&freshEdit);
    LogPane full(&fullEdit);

    int fullLines = kTotalLines - kBlock * kRounds / 2;
    AppendLines(full, 0, fullLines);
    double atStart = 1e9;
    double atFull = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        fresh.Clear();
        atStart = std::min(atStart, AppendLines(fresh, 0, kBlock));
        atFull = std::min(atFull, AppendLines(full, fullLines, kBlock));
        fullLines += kBlock;
    }
    const double ratio = atFull / atStart;
    std::printf("log pane (platform %s, best of %d rounds)\n",
                QGuiApplication::platformName().toUtf8().constData(), kRounds);
    std::printf("  per line, first %d lines:     %.1f us\n", kBlock, atStart * 1e6);
    std::printf("  per line, around %d lines: %.1f us\n", kTotalLines, atFull * 1e6);
    std::printf("  ratio: %.2f (goal <= %.1f: %s)\n", ratio, kGoalRatio,
                ratio <= kGoalRatio ? "met" : "MISSED");
    return 0;
}
