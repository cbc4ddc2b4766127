#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/SimBehaviour.h"

// The simulator's command line.
struct SimOptions {
    SimBehaviour behaviour;
    std::string linkPath;      // --link: a symlink to the terminal, removed at exit
    std::string storePath;     // --store: the parameter store's file
    std::string logPath;       // --log: the trace goes here instead of stderr
    uint64_t unplugAfter = 0;  // --unplug-after: 0 never
    std::string language;      // --lang: "en" or "zh"; empty: the system's
    bool help = false;
    bool version = false;
};

// Parses argv[1..]. Returns false with `error` set (one line, no line end) when
// the command line is wrong.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error);

// The --help text.
std::string SimUsage();
