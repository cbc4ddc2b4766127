// The log pane's cost per appended line at 100,000 lines against its cost at
// the first 1,000. Goal: ratio <= 1.5 (appending stays constant time).
//
// Each line is appended as the device logs it and the events are served after
// each, as when a worker's log line reaches the window.

#include <QApplication>
#include <QPlainTextEdit>
#include <chrono>
#include <cstdio>

#include "app/LogPane.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBlock = 1000;
constexpr int kTotalLines = 100000;
constexpr double kGoalRatio = 1.5;

// Seconds per line for `count` lines starting at line `first`.
double AppendLines(LogPane& pane, int first, int count) {
    const Clock::time_point start = Clock::now();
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
    return std::chrono::duration<double>(Clock::now() - start).count() / count;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPlainTextEdit edit;
    edit.resize(822, 143);  // the pane's size in the main window
    edit.show();
    QCoreApplication::processEvents();
    LogPane pane(&edit);

    const double first = AppendLines(pane, 0, kBlock);
    AppendLines(pane, kBlock, kTotalLines - 2 * kBlock);
    const double last = AppendLines(pane, kTotalLines - kBlock, kBlock);
    const double ratio = last / first;
    std::printf("log pane (%d lines, platform %s)\n", kTotalLines,
                QGuiApplication::platformName().toUtf8().constData());
    std::printf("  per line, first %d: %.1f us\n", kBlock, first * 1e6);
    std::printf("  per line, last %d:  %.1f us\n", kBlock, last * 1e6);
    std::printf("  ratio: %.2f (goal <= %.1f: %s)\n", ratio, kGoalRatio,
                ratio <= kGoalRatio ? "met" : "MISSED");
    return 0;
}
