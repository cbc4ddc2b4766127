// quorvel-bench-read-write: a complete write and a complete read of a block
// with 16 collection commands, against the simulated DTU over a real
// pseudo-terminal. Each run's wall time is divided by the protocol's floor,
// the waits the protocol itself prescribes:
//
//   write wall time / (350 ms x commands sent)            goal <= 1.03
//   read wall time / (200 ms + 350 ms x commands sent)    goal <= 1.03
//
// and the same read against a device that answers 30 ms after each command,
// with the fixed wait (about 1.0) and with fast replies (goal <= 0.3).
//
// Prints the figures and whether each goal is met; exits 0 whatever the
// figures (1 only when it cannot measure at all).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/BenchLink.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/DtuParams.h"
#include "params/ParamTransfer.h"
#include "platform/Clock.h"
#include "platform/posix/TermiosLine.h"
#include "sim/SimProcess.h"

namespace {

constexpr uint32_t kBaud = 9600;
constexpr double kReplyWaitMs = 350.0;   // every command's wait for its answer
constexpr double kReadSettleMs = 200.0;  // before a read's first query
constexpr double kRatioGoal = 1.03;
constexpr double kFastRatioGoal = 0.3;
constexpr char kLateAnswerMs[] = "30";
constexpr char kProgram[] = "quorvel-bench-read-write";

// Counts the commands the device sends: one "CMD->" log line each.
void CountCommand(const char* text, void* context) {
    if (std::strncmp(text, "CMD->", 5) == 0) ++*static_cast<int*>(context);
}

struct Timed {
    Result outcome;
    double wallMs;
    int commands;
};

// No custom command line is ticked in these runs.
Timed TimeRun(CDtuDevice& device, int& counter, Result (*run)(CDtuDevice&, const CustomLines&)) {
    counter = 0;
    const auto start = std::chrono::steady_clock::now();
    Result outcome = run(device, {});
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    return {std::move(outcome), wall.count(), counter};
}

// Prints one run's figure; false when the run did not complete.
bool Report(const char* what, const Timed& timed, double floorMs, double goal = kRatioGoal) {
    if (!timed.outcome) {
        std::printf("%s: did not complete (%s)\n", what, timed.outcome.message().c_str());
        return false;
    }
    const double ratio = timed.wallMs / floorMs;
    std::printf("%s wall time / floor: %.3f (%.0f ms for %d commands, floor %.0f ms; goal <= %.2f: %s)\n",
                what, ratio, timed.wallMs, timed.commands, floorMs, goal, Verdict(ratio <= goal));
    return true;
}

// The full read against a device answering 30 ms after each command, once
// with the fixed wait and once with fast replies.
bool MeasureFastReplies(const SimBenchSettings& settings) {
    SimProcess sim;
    if (!StartBenchSim(kProgram, sim, settings.simulator, {"--late", kLateAnswerMs})) return false;
    DtuParams params;
    CDtuDevice device(MakeTermiosLine(), SystemClock(), params);
    int commands = 0;
    device.onLog = CountCommand;
    device.onLogContext = &commands;
    if (!ConnectBenchDevice(kProgram, sim, device, kBaud)) return false;
    FillBenchBlock(params);
    device.fastReplies = true;
    if (!WriteDeviceParams(device)) {
        std::fprintf(stderr, "%s: the write to the late device failed\n", kProgram);
        return false;
    }
    std::printf("device answering after %s ms:\n", kLateAnswerMs);
    for (const bool fast : {false, true}) {
        device.fastReplies = fast;
        const Timed read = TimeRun(device, commands, ReadDeviceParams);
        if (!Report(fast ? "  read, fast replies" : "  read, fixed wait  ", read,
                    kReadSettleMs + kReplyWaitMs * read.commands, fast ? kFastRatioGoal : kRatioGoal))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    SimBenchSettings settings{QUORVEL_DTUSIM};
    if (!ParseSimBenchArgs(argc, argv, kProgram, settings)) return 2;

    SimProcess sim;
    if (!StartBenchSim(kProgram, sim, settings.simulator, {})) return 1;
    // A settings file of its own that does not exist: no restart after the
    // write, whatever a config.ini beside the program says.
    SetSettingsFile(sim.Folder() + "/config.ini");

    DtuParams params;
    CDtuDevice device(MakeTermiosLine(), SystemClock(), params);
    int commands = 0;
    device.onLog = CountCommand;
    device.onLogContext = &commands;
    if (!ConnectBenchDevice(kProgram, sim, device, kBaud)) return 1;

    for (int run = 1; run <= settings.runs; ++run) {
        std::printf("run %d of %d\n", run, settings.runs);
        FillBenchBlock(params);
        const Timed write = TimeRun(
            device, commands, static_cast<Result (*)(CDtuDevice&, const CustomLines&)>(WriteDeviceParams));
        if (!Report("  write", write, kReplyWaitMs * write.commands)) return 1;

        const Timed read = TimeRun(device, commands, ReadDeviceParams);
        if (!Report("  read ", read, kReadSettleMs + kReplyWaitMs * read.commands)) return 1;
        if (params.collectCount != static_cast<int8_t>(kCollectCmdSlots)) {
            std::printf("  read gave %d collection commands, not %zu\n", params.collectCount,
                        kCollectCmdSlots);
            return 1;
        }
    }
    return MeasureFastReplies(settings) ? 0 : 1;
}
