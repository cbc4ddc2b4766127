/*
 * Shared plumbing for the link benchmarks: a command-line parser driven by a table of named
 * options with callbacks, simulator start-up, device connection, and the parameter block they
 * measure with. A benchmark parses its options, starts the simulator, then connects the device,
 * which opens the simulator's terminal and runs the handshake before any measured command. Each
 * failure is reported on standard error under the benchmark's name, and the caller decides the
 * exit code.
 */
#include "bench/BenchLink.h"

#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/FixedText.h"

bool ParseBenchOptions(int argc, char** argv, const std::vector<BenchOption>& options, const char* usage) {
    for (int i = 1; i < argc; ++i) {
        const BenchOption* option = nullptr;
        // Every candidate is compared, so if two entries share a name the later one is used.
        for (const BenchOption& candidate : options)
            if (std::string_view(argv[i]) == candidate.name) option = &candidate;
        // Rejects an unknown option, or a valued option in last place with no value after it.
        if (option == nullptr || (!option->flag && i + 1 >= argc)) {
            std::fprintf(stderr, "%s\n", usage);
            return false;
        }
        // A flag's callback gets nullptr; a valued option's callback gets the next argument, and
        // the pre-increment skips that argument in the outer loop.
        option->take(option->flag ? nullptr : argv[++i]);
    }
    return true;
}

bool ParseSimBenchArgs(int argc, char** argv, const char* program, SimBenchSettings& settings) {
    const std::string usage = std::string("usage: ") + program + " [--sim PATH] [--runs N]";
    // atoi gives 0 for a non-number such as "--runs x", which the runs > 0 check then rejects, so
    // a bad count fails like a bad option.
    return ParseBenchOptions(argc, argv,
                             {{"--sim", [&](const char* value) { settings.simulator = value; }},
                              {"--runs", [&](const char* value) { settings.runs = std::atoi(value); }}},
                             usage.c_str()) &&
           settings.runs > 0;
}

const char* Verdict(bool met) {
    return met ? "met" : "NOT met";
}

bool StartBenchSim(const char* program, SimProcess& sim, const std::string& simulator,
                   const std::vector<std::string>& options) {
    std::string error;
    if (sim.Start(simulator, options, error)) return true;
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return false;
}

bool ConnectBenchDevice(const char* program, const SimProcess& sim, CDtuDevice& device, uint32_t baud) {
    if (!device.OpenPort(sim.Path(), baud)) {
        std::fprintf(stderr, "%s: cannot open %s\n", program, sim.Path().c_str());
        return false;
    }
    std::printf("%s: CDtuDevice against quorvel-dtusim on %s at %u bit/s\n", program, sim.Path().c_str(),
                baud);
    // Sleeps overshoot on a busy machine; the load says how far to trust the figures.
    double load[1] = {0};
    if (getloadavg(load, 1) == 1) std::printf("machine load (1 min average): %.2f\n", load[0]);

    // Never set, so the handshake is not cut short from here.
    const std::atomic<bool> stop{false};
    if (!device.EnterConfigMode(stop)) {
        std::fprintf(stderr, "%s: the handshake failed\n", program);
        return false;
    }
    return true;
}

void FillBenchBlock(DtuParams& params) {
    ClearParams(params);
    ApplyParamDefaults(params);
    // Every slot is marked in use; the header says there are 16.
    params.collectCount = static_cast<int8_t>(kCollectCmdSlots);
    for (size_t i = 0; i < kCollectCmdSlots; ++i) {
        CollectCmd& cmd = params.collectCmds[i];
        // Slot i gets device address i+1, register i*100 and preamble "CMDi+1". For example, slot
        // 0 gets "1", "0", "CMD1", and slot 15 gets "16", "1500", "CMD16". Every slot reads 10
        // registers with function 03.
        CopyText(cmd.deviceAddress, std::to_string(i + 1));
        CopyText(cmd.functionCode, "03");
        CopyText(cmd.registerAddress, std::to_string(i * 100));
        CopyText(cmd.registerCount, "10");
        CopyText(cmd.preambleType, "0");
        CopyText(cmd.preamble, "CMD" + std::to_string(i + 1));
    }
}
