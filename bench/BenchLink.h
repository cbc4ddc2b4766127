#pragma once

#include <functional>
#include <string>
#include <vector>

#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "sim/SimProcess.h"

// What the link benchmarks share: the simulated DTU they measure against and
// the way they report. `program` names the benchmark in every message; a
// failure is said on standard error and the benchmark exits 1.

// One option of a benchmark's command line, handed its value; a flag takes none.
struct BenchOption {
    const char* name;
    std::function<void(const char* value)> take;
    bool flag = false;
};

// Applies the options given on the command line; false, with `usage` on
// standard error, for an unknown option or one without its value.
bool ParseBenchOptions(int argc, char** argv, const std::vector<BenchOption>& options, const char* usage);

// What the benchmarks that run the simulator take: --sim PATH, --runs N.
struct SimBenchSettings {
    std::string simulator;
    int runs = 1;
};

// Parses those options into `settings` (which holds the defaults); false,
// after the usage line naming `program`, for a wrong command line.
bool ParseSimBenchArgs(int argc, char** argv, const char* program, SimBenchSettings& settings);

// "met" or "NOT met", after each figure's goal.
const char* Verdict(bool met);

// Starts the simulator `simulator` with `options`.
bool StartBenchSim(const char* program, SimProcess& sim, const std::string& simulator,
                   const std::vector<std::string>& options);

// Opens `device` on the simulator's terminal at `baud`, says what is measured
// and how loaded the machine is, and runs the handshake, as the window does
// before its commands.
bool ConnectBenchDevice(const char* program, const SimProcess& sim, CDtuDevice& device, uint32_t baud);

// The block the read and write benchmarks measure with: the defaults with all
// 16 collection commands in use.
void FillBenchBlock(DtuParams& params);
