// quorvel-bench-link: the device link's speed figures against the simulated
// DTU over a real pseudo-terminal. Prints each figure and whether its goal is
// met; exits 0 whatever the figures (1 only when it cannot measure at all).
//
//   transaction wall time / 350 ms   goal <= 1.03  (the fixed reply wait plus little)
//   transaction CPU time / wall      goal < 5 %    (the waits must sleep, not spin)
//   handshake 0xAA interval          goal 10 +- 1 ms

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchLink.h"
#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "platform/Clock.h"
#include "platform/posix/TermiosLine.h"
#include "sim/SimProcess.h"

namespace {

constexpr uint32_t kBaud = 9600;
// The fixed wait after each command before its reply is collected.
constexpr double kFixedReplyWaitMs = 350.0;
constexpr double kWallRatioGoal = 1.03;
constexpr double kCpuPercentGoal = 5.0;
constexpr double kAaIntervalGoalMs = 10.0;
constexpr double kAaIntervalToleranceMs = 1.0;
constexpr int kDefaultTransactions = 20;
constexpr int kDefaultHandshakeBytes = 200;  // about two seconds of handshake
constexpr char kCommand[] = "AT$VERSION?\r\n";
constexpr char kProgram[] = "quorvel-bench-link";

struct Settings {
    std::string simulator = QUORVEL_DTUSIM;
    int transactions = kDefaultTransactions;
    int handshakeBytes = kDefaultHandshakeBytes;
};

double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool ParseArgs(int argc, char** argv, Settings& settings) {
    return ParseBenchOptions(
               argc, argv,
               {{"--sim", [&](const char* value) { settings.simulator = value; }},
                {"--transactions", [&](const char* value) { settings.transactions = std::atoi(value); }},
                {"--handshake-bytes",
                 [&](const char* value) { settings.handshakeBytes = std::atoi(value); }}},
               "usage: quorvel-bench-link [--sim PATH] [--transactions N] [--handshake-bytes N]") &&
           settings.transactions > 0 && settings.handshakeBytes > 1;
}

// Mean gap between the 0xAA bytes the simulator traced ("AA <microseconds>").
bool MeanAaIntervalMs(const std::vector<std::string>& trace, double& meanMs, size_t& intervals) {
    std::vector<double> times;
    for (const std::string& line : trace) {
        if (line.rfind("AA ", 0) == 0) times.push_back(std::strtod(line.c_str() + 3, nullptr) / 1000.0);
    }
    if (times.size() < 2) return false;
    intervals = times.size() - 1;
    meanMs = (times.back() - times.front()) / static_cast<double>(intervals);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!ParseArgs(argc, argv, settings)) return 2;

    SimProcess sim;
    if (!StartBenchSim(kProgram, sim, settings.simulator,
                       {"--trace-aa", "--boot-aa", std::to_string(settings.handshakeBytes)}))
        return 1;
    DtuParams params{};
    CDtuDevice device(MakeTermiosLine(), SystemClock(), params);
    if (!ConnectBenchDevice(kProgram, sim, device, kBaud)) return 1;

    char reply[CDtuDevice::kReplySize];
    int answered = 0;
    const double wallStart = Seconds(CLOCK_MONOTONIC);
    const double cpuStart = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    for (int i = 0; i < settings.transactions; ++i) {
        if (device.SendCommand(kCommand, reply) && std::strncmp(reply, "+VERSION:", 9) == 0) ++answered;
    }
    const double wall = Seconds(CLOCK_MONOTONIC) - wallStart;
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;

    const double meanWallMs = wall * 1000.0 / settings.transactions;
    const double ratio = meanWallMs / kFixedReplyWaitMs;
    const double cpuPercent = wall > 0 ? cpu / wall * 100.0 : 0.0;
    std::printf(
        "transaction wall time / 350 ms: %.3f (mean %.1f ms over %d, %d answered; goal <= %.2f: %s)\n", ratio,
        meanWallMs, settings.transactions, answered, kWallRatioGoal, Verdict(ratio <= kWallRatioGoal));
    std::printf("transaction CPU time: %.2f %% of wall time (goal < %.0f %%: %s)\n", cpuPercent,
                kCpuPercentGoal, Verdict(cpuPercent < kCpuPercentGoal));

    double meanMs = 0;
    size_t intervals = 0;
    if (MeanAaIntervalMs(sim.Trace(), meanMs, intervals)) {
        const bool met = meanMs >= kAaIntervalGoalMs - kAaIntervalToleranceMs &&
                         meanMs <= kAaIntervalGoalMs + kAaIntervalToleranceMs;
        std::printf("handshake 0xAA interval: %.2f ms (mean of %zu intervals; goal %.0f +- %.0f ms: %s)\n",
                    meanMs, intervals, kAaIntervalGoalMs, kAaIntervalToleranceMs, Verdict(met));
    } else {
        std::printf("handshake 0xAA interval: not measured (the simulator traced too few 0xAA)\n");
    }
    return 0;
}
