#pragma once

#include <csignal>
#include <functional>
#include <string>
#include <vector>

// quorvel-cli run as a child process, its standard output and standard error
// collected apart.

struct CliResult {
    int status = -1;  // exit status; 128 + the signal when one ended it; -1 when it had to be killed
    std::string out;
    std::string err;
};

// Runs `program` with `args` (standard input empty) and waits for it to end.
// When `interruptOnErr` is not empty, `signal` is sent once standard error
// holds that text. A run that has not ended after `limitMs` is killed, so that
// a hang fails its test instead of stalling the suite.
CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& interruptOnErr, int limitMs, int signal = SIGINT);

// The same, with `signal` sent once `interruptWhen` holds for the output so far.
CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::function<bool(const CliResult& sofar)>& interruptWhen, int limitMs,
                     int signal = SIGINT);

// A signal sent once `when` holds for the output so far.
struct Interruption {
    std::function<bool(const CliResult& sofar)> when;
    int signal = SIGINT;
};

// The same with several signals, each sent in turn once its condition holds.
CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<Interruption>& interruptions, int limitMs);
