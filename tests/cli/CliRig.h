#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliRun.h"
#include "tests/integration/ReadWriteSimStore.h"
#include "tests/integration/SimFixture.h"
#include "tests/support/GbkText.h"

// quorvel-cli against quorvel-dtusim: the simulator on its pseudo-terminal and
// a settings file of the test's own, written by hand as a user leaves it.

// A run ends long before this; it only keeps a hang from stalling the suite.
constexpr int kCliRunLimitMs = 60'000;
constexpr int kCliTraceWaitMs = 5000;

// Lines as a Windows editor saves them: GBK, CRLF after every line.
inline std::string GbkLines(const std::vector<std::string>& utf8Lines) {
    std::string text;
    for (const std::string& line : utf8Lines) text += line + "\r\n";
    return Gbk(text);
}

class CliRig {
public:
    // The settings file given with --config; it does not exist until WriteConfig.
    const std::string& ConfigPath() const { return configPath; }
    void SetConfigPath(const std::string& path) { configPath = path; }
    void WriteConfig(const std::string& bytes) const { std::ofstream(configPath, std::ios::binary) << bytes; }

    // "--port <the simulator's terminal> --baud 9600".
    std::vector<std::string> PortArgs() const { return {"--port", sim.Path(), "--baud", "9600"}; }

    // Runs quorvel-cli with `--config ConfigPath()` in front of `args`; see
    // RunProgram for `interruptOnErr` and `signal`.
    CliResult Run(const std::vector<std::string>& args, const std::string& interruptOnErr = "",
                  int signal = SIGINT) const {
        std::vector<std::string> all = {"--config", ConfigPath()};
        all.insert(all.end(), args.begin(), args.end());
        return RunProgram(QUORVEL_CLI, all, interruptOnErr, kCliRunLimitMs, signal);
    }

    // The command lines the simulator received, once they equal `expected` or
    // the wait ran out.
    std::vector<std::string> Received(const std::vector<std::string>& expected) const {
        WaitUntil(kCliTraceWaitMs, [&] { return sim.ReceivedCommands() == expected; });
        return sim.ReceivedCommands();
    }

    SimProcess sim;

private:
    std::string configPath = sim.Folder() + "/config.ini";
};

// Joins vectors of command-line words.
inline std::vector<std::string> Args(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// How often `part` occurs in `text`.
inline size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}
