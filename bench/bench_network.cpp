// quorvel-bench-network: a full read of a block with 16 collection commands
// through ser2net serving the simulated DTU's terminal, as raw TCP and with
// RFC 2217, against the same read on the local port, in one run:
//
//   read wall time through the server / read wall time on the local port
//       with the fixed wait    goal <= 1.02
//       with fast replies      goal <= 1.10
//
// and the handshake's pace on each route: the gaps between the 0xAA bytes as
// the simulator receives them (every 10 ms by design).
//
// Prints the figures and whether each goal is met; exits 0 whatever the
// figures (1 only when it cannot measure at all).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchLink.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/DtuParams.h"
#include "params/ParamTransfer.h"
#include "platform/Clock.h"
#include "platform/PortLine.h"
#include "sim/Ser2netProcess.h"
#include "sim/SimProcess.h"

namespace {

constexpr uint32_t kBaud = 9600;
constexpr double kFixedRatioGoal = 1.02;
constexpr double kFastRatioGoal = 1.10;
constexpr int kHandshakeBytes = 50;
constexpr int kOpenTries = 50;
constexpr int kOpenRetryMs = 100;
constexpr char kProgram[] = "quorvel-bench-network";

struct Route {
    const char* name;
    std::string port;
};

struct Figures {
    double fixedMs = 0;
    double fastMs = 0;
    double aaMeanMs = 0;
    double aaMinMs = 0;
    double aaMaxMs = 0;
};

// Wall time of one full read; negative when it did not complete.
double TimeRead(CDtuDevice& device) {
    const auto start = std::chrono::steady_clock::now();
    const Result read = ReadDeviceParams(device);
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    return read ? wall.count() : -1.0;
}

// The gaps between the 0xAA bytes traced after the first `skipLines` trace lines.
std::vector<double> AaGapsMs(const SimProcess& sim, size_t skipLines) {
    const std::vector<std::string> trace = sim.Trace();
    std::vector<double> times;
    for (size_t i = skipLines; i < trace.size(); ++i) {
        if (trace[i].starts_with("AA ")) times.push_back(std::strtod(trace[i].c_str() + 3, nullptr) / 1000.0);
    }
    std::vector<double> gaps;
    for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
    return gaps;
}

// Opens the route, runs the handshake and both reads; false when any fails.
bool Measure(const SimProcess& sim, const Route& route, Figures& figures) {
    DtuParams params;
    CDtuDevice device(MakePortLine(), SystemClock(), params);
    std::string log;
    device.onLog = [](const char* text, void* context) { *static_cast<std::string*>(context) += text; };
    device.onLogContext = &log;
    // ser2net lets go of the terminal a moment after the previous route's
    // connection closed; until then it answers "Port's device already in use".
    int tries = 0;
    while (!device.OpenAndLog(route.port, std::to_string(kBaud))) {
        if (++tries == kOpenTries) {
            std::fprintf(stderr, "%s: cannot open %s:\n%s\n", kProgram, route.port.c_str(), log.c_str());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kOpenRetryMs));
    }
    device.onLog = nullptr;
    const size_t traced = sim.Trace().size();
    const std::atomic<bool> stop{false};
    if (!device.EnterConfigMode(stop)) {
        std::fprintf(stderr, "%s: the handshake on %s failed\n", kProgram, route.port.c_str());
        return false;
    }
    const std::vector<double> gaps = AaGapsMs(sim, traced);
    if (!gaps.empty()) {
        double sum = 0;
        for (const double gap : gaps) sum += gap;
        figures.aaMeanMs = sum / static_cast<double>(gaps.size());
        figures.aaMinMs = *std::min_element(gaps.begin(), gaps.end());
        figures.aaMaxMs = *std::max_element(gaps.begin(), gaps.end());
    }
    FillBenchBlock(params);
    device.fastReplies = false;
    figures.fixedMs = TimeRead(device);
    device.fastReplies = true;
    figures.fastMs = TimeRead(device);
    device.ClosePort();
    if (figures.fixedMs < 0 || figures.fastMs < 0) {
        std::fprintf(stderr, "%s: a read on %s did not complete\n", kProgram, route.port.c_str());
        return false;
    }
    return true;
}

void Print(const Route& route, const Figures& figures, const Figures& local) {
    std::printf("  %-8s fixed %7.0f ms", route.name, figures.fixedMs);
    if (&figures != &local) {
        const double ratio = figures.fixedMs / local.fixedMs;
        std::printf(" (x %.3f, goal <= %.2f: %s)", ratio, kFixedRatioGoal, Verdict(ratio <= kFixedRatioGoal));
    }
    std::printf("  fast %6.0f ms", figures.fastMs);
    if (&figures != &local) {
        const double ratio = figures.fastMs / local.fastMs;
        std::printf(" (x %.3f, goal <= %.2f: %s)", ratio, kFastRatioGoal, Verdict(ratio <= kFastRatioGoal));
    }
    std::printf("  0xAA gap mean %.1f ms, min %.1f, max %.1f\n", figures.aaMeanMs, figures.aaMinMs,
                figures.aaMaxMs);
}

}  // namespace

int main(int argc, char** argv) {
    SimBenchSettings settings{QUORVEL_DTUSIM};
    if (!ParseSimBenchArgs(argc, argv, kProgram, settings)) return 2;

    SimProcess sim;
    const std::string link = sim.Folder() + "/ttyDTU";
    if (!StartBenchSim(kProgram, sim, settings.simulator,
                       {"--link", link, "--trace-aa", "--boot-aa", std::to_string(kHandshakeBytes)}))
        return 1;
    Ser2netProcess server;
    std::string error;
    if (!server.Start(sim.Folder(), link, error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    // A settings file of its own that does not exist: nothing beside the
    // program changes what a read does.
    SetSettingsFile(sim.Folder() + "/config.ini");

    // One route at a time: two openers of one terminal would steal each other's bytes.
    const Route routes[] = {{"local", link}, {"tcp", server.RawTcpName()}, {"rfc2217", server.Rfc2217Name()}};
    std::printf("%s: a full read (%zu collection commands) at %u bit/s via ser2net on 127.0.0.1\n", kProgram,
                kCollectCmdSlots, kBaud);
    double load[1] = {0};
    if (getloadavg(load, 1) == 1) std::printf("machine load (1 min average): %.2f\n", load[0]);
    for (int run = 1; run <= settings.runs; ++run) {
        std::printf("run %d of %d\n", run, settings.runs);
        Figures figures[std::size(routes)];
        for (size_t i = 0; i < std::size(routes); ++i) {
            if (!Measure(sim, routes[i], figures[i])) return 1;
        }
        for (size_t i = 0; i < std::size(routes); ++i) Print(routes[i], figures[i], figures[0]);
    }
    return 0;
}
