#pragma once

#include <string>

// Standard output and standard error during `provision`: the ports share
// them, so each line is written whole under one lock. (The audit file has a
// lock of its own: its sync to disk must not hold up the ports' log lines.)

// One port's device log on standard error, each line prefixed with the port.
// `Sink` is the device's log callback, the PortLog its context.
struct PortLog {
    std::string port;
    std::string pending;  // a line not yet ended

    static void Sink(const char* text, void* context);
};

// A line on standard output, flushed: a script may act on each unit at once.
void PrintResultLine(const std::string& line);

// "quorvel-cli: LINE" on standard error.
void PrintProblem(const std::string& line);
