// quorvel-bench-provision: quorvel-cli provision against simulated DTUs over
// real pseudo-terminals, one unit alone and then a rack of 32 units on 32 ports
// at once (write, restart, handshake again, verify):
//
//   wall time of 32 at once / wall time of one alone   goal <= 1.05
//   CPU time of the run / its wall time                 goal < 10 % (one core = 100 %)
//
// Prints the figures and whether the goal is met; exits 0 whatever the figures
// (1 only when it cannot measure at all).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchLink.h"
#include "sim/SimProcess.h"

// The current environment, passed to posix_spawn so the child runs with the benchmark's own
// environment.
extern char** environ;

namespace {

// Both the number of simulators started and the size of the "together" run.
constexpr int kPorts = 32;
// Most that the 32-port wall time may be, as a multiple of the one-unit wall time.
constexpr double kRatioGoal = 1.05;
constexpr double kCpuGoalPercent = 10;
constexpr char kProgram[] = "quorvel-bench-provision";

struct Settings {
    std::string simulator = QUORVEL_DTUSIM;
    std::string cli = QUORVEL_CLI;
    // Set by --fast; it adds --fast to each provision run, and the header line reports "fast"
    // rather than "fixed-wait".
    bool fast = false;
};

// Unlike the other benchmarks' parsers, it has no numeric options, so it adds no range check.
bool ParseArgs(int argc, char** argv, Settings& settings) {
    return ParseBenchOptions(argc, argv,
                             {{"--sim", [&](const char* value) { settings.simulator = value; }},
                              {"--cli", [&](const char* value) { settings.cli = value; }},
                              {"--fast", [&](const char*) { settings.fast = true; }, true}},
                             "usage: quorvel-bench-provision [--sim PATH] [--cli PATH] [--fast]");
}

struct Measured {
    // Stays -1 when the spawn fails or the child does not exit normally; main treats any non-zero
    // status as a failed run.
    int status = -1;
    double wallMs = 0;
    double cpuMs = 0;  // user and system time of the run
};

// Sums user and system time. The microsecond fields are added before dividing, so a sum above one
// second still comes out right: for example, 1 s and 600000 µs user plus 0 s and 500000 µs system
// gives 1000 + 1100 = 2100 ms.
double CpuMs(const rusage& usage) {
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Runs quorvel-cli with `args`, its output discarded, and measures it.
Measured RunCli(const std::string& cli, std::vector<std::string> args) {
    // The CLI path becomes argv[0], as a spawned program expects.
    args.insert(args.begin(), cli);
    std::vector<char*> argv;
    // The pointers stay valid because args is not changed again before the spawn.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and standard error go to /dev/null, while standard input is inherited.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Measured measured;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    // posix_spawn, unlike posix_spawnp, does not search PATH, so `cli` must be a path to the
    // program.
    const int spawned = posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn returns status -1 with zero times.
    if (spawned != 0) return measured;
    int waitStatus = 0;
    rusage usage{};
    // Blocks until this child ends, then fills `usage` with that child's own CPU time, which is
    // what CpuMs reads.
    wait4(pid, &waitStatus, 0, &usage);
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    measured.wallMs = wall.count();
    measured.cpuMs = CpuMs(usage);
    measured.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    return measured;
}

// A parameter set the simulator takes, the handshake and the restart on.
void WriteConfig(const std::string& path) {
    // Binary mode keeps the CRLF line ends byte for byte; the temporary stream flushes and closes
    // the file at the end of the statement.
    std::ofstream(path, std::ios::binary)
        << "[PC]\r\nBDRT=9600\r\nDEVCOM=\xB4\xAE\xBF\xDA"
           "1\r\nRESETDEV=1\r\n"
           "[AT]\r\nAT_UART_BAUD=9600\r\nAT_UART_FLOW=OFF\r\n"
           "AT_UART_PARITY=NONE\r\nAT_UART_DATABITS=8\r\nAT_UART_STOPBIT=1\r\n"
           "AT_DFI=100\r\nAT_GPRS_APN=CMNET\r\nAT_GPRS_USR=\r\nAT_GPRS_PWD=\r\n"
           "AT_WKPH1=\r\nAT_WKPH2=\r\nAT_WKPH3=\r\nAT_WKPH4=\r\nAT_WKPH5=\r\nAT_PSWD=\r\n"
           "AT_DTUID=\r\nAT_DTUID_HEX=0\r\n"
           "AT_DEBUG=OFF\r\nAT_BEATID=@@\r\nAT_BEATID_HEX=0\r\n"
           "AT_BEATTIME=300\r\nAT_NET_RECONGAP=8\r\nAT_WKMODE=SR\r\nAT_SRID=\r\n"
           "AT_COLL_GAP=2\r\nAT_REPT_GAP=60\r\nAT_COLL_CMDNUM=0\r\n"
           "AT_NET_TCP=TCP\r\nAT_SVR1_ADDR=192.168.1.1\r\nAT_SVR1_PORT=6000\r\n"
           "AT_SVR2_ADDR=\r\nAT_SVR2_PORT=\r\nAT_SVR3_ADDR=\r\nAT_SVR3_PORT=\r\n"
           "AT_SVR4_ADDR=\r\nAT_SVR4_PORT=\r\nAT_SVR5_ADDR=\r\nAT_SVR5_PORT=\r\n";
}

// Writes a CSV manifest: a header, then one row per unit.
void WriteManifest(const std::string& path, const std::string& prefix, int units) {
    std::ofstream out(path, std::ios::binary);
    out << "unit,dtuId,dtuPhone\r\n";
    // With prefix "alone" and one unit, the row is "alone1,DTUalone1,13800000001". Unit 12 ends
    // its phone in 2 and unit 10 in 0, so phone numbers repeat every ten units.
    for (int i = 1; i <= units; ++i)
        out << prefix << i << ",DTU" << prefix << i << ",1380000000" << i % 10 << "\r\n";
}

Measured Provision(const Settings& settings, const std::string& folder, const std::string& name,
                   const std::vector<std::string>& ports) {
    const std::string manifest = folder + "/" + name + ".csv";
    WriteManifest(manifest, name, static_cast<int>(ports.size()));
    std::string portList;
    // Joins the ports with commas and no trailing separator, for example "a,b,c".
    for (const std::string& port : ports) portList += (portList.empty() ? "" : ",") + port;
    // All runs share the one config.ini that main writes in the first simulator's folder.
    std::vector<std::string> args = {
        "--config", folder + "/config.ini", "provision", "--manifest", manifest, "--ports", portList};
    if (settings.fast) args.push_back("--fast");
    return RunCli(settings.cli, args);
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!ParseArgs(argc, argv, settings)) return 2;

    // Each SimProcess sits behind a unique_ptr, so when the vector grows only the pointers move,
    // never the simulator objects.
    std::vector<std::unique_ptr<SimProcess>> sims;
    std::vector<std::string> ports;
    for (int i = 0; i < kPorts; ++i) {
        sims.push_back(std::make_unique<SimProcess>());
        // Each simulator starts with no options; its terminal's path is collected for the port
        // list.
        if (!StartBenchSim(kProgram, *sims.back(), settings.simulator, {})) return 1;
        ports.push_back(sims.back()->Path());
    }
    // Shared files go in the first simulator's folder; this depends on at least one simulator
    // having started.
    const std::string folder = sims[0]->Folder();
    WriteConfig(folder + "/config.ini");
    std::printf("%s: quorvel-cli provision against quorvel-dtusim (%s replies)\n", kProgram,
                settings.fast ? "fast" : "fixed-wait");
    double load[1] = {0};
    if (getloadavg(load, 1) == 1) std::printf("machine load (1 min average): %.2f\n", load[0]);

    // The one-unit run comes first and uses only the first port; the 32-unit run then writes its
    // own manifest and uses every port.
    const Measured alone = Provision(settings, folder, "alone", {ports[0]});
    const Measured together = Provision(settings, folder, "together", ports);
    // No figures are printed unless both runs exit 0.
    if (alone.status != 0 || together.status != 0) {
        std::fprintf(stderr, "%s: provisioning failed (exit %d alone, %d together)\n", kProgram, alone.status,
                     together.status);
        return 1;
    }
    // For example, 4000 ms alone and 4100 ms together gives 1.025, which meets the 1.05 goal.
    const double ratio = together.wallMs / alone.wallMs;
    std::printf("one unit alone: %.0f ms; %d units at once: %.0f ms\n", alone.wallMs, kPorts,
                together.wallMs);
    std::printf("wall time %d at once / one alone: %.3f (goal <= %.2f: %s)\n", kPorts, ratio, kRatioGoal,
                Verdict(ratio <= kRatioGoal));
    // Each port is served by the same child run, so this percentage can go above 100 on more than
    // one core.
    const double cpuPercent = together.cpuMs / together.wallMs * 100.0;
    std::printf(
        "CPU time / wall time: %.2f %% alone, %.2f %% with %d ports (one core = 100 %%; goal < %.0f %%: "
        "%s)\n",
        alone.cpuMs / alone.wallMs * 100.0, cpuPercent, kPorts, kCpuGoalPercent,
        Verdict(cpuPercent < kCpuGoalPercent));
    // Returns 0 whether or not the goals are met.
    return 0;
}
