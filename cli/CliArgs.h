#pragma once

#include <optional>
#include <string>
#include <vector>

// The command line of quorvel-cli:
//   quorvel-cli [--config FILE] [--port NAME] [--baud N] COMMAND [ARGS...]
struct CliArgs {
    std::optional<std::string> config;
    std::optional<std::string> port;  // in place of "COM", not stored
    std::optional<std::string> baud;  // in place of "BDRT", not stored
    bool help = false;

    std::string command;
    bool json = false;               // read
    bool showSecrets = false;        // read
    bool save = false;               // read
    bool load = false;               // write
    std::vector<std::string> lines;  // send
};

// Parses argv; on a wrong command line returns false with a one-line `error`.
bool ParseCliArgs(int argc, char** argv, CliArgs& args, std::string& error);

// The usage text printed by --help.
const char* CliUsage();
