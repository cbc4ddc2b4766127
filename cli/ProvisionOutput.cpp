/*
 * Makes the provisioning ports' threads write to standard output and error through one mutex, so
 * lines from different ports never interleave.
 */
#include "cli/ProvisionOutput.h"

#include <cstdio>
#include <mutex>

#include "cli/CliOutcome.h"
#include "cli/CliSession.h"

namespace {

std::mutex outputMutex;

}  // namespace

void PortLog::Sink(const char* text, void* context) {
    auto& log = *static_cast<PortLog*>(context);
    log.pending += TerminalLogText(text);
    // Device text may arrive in pieces: only complete lines leave, prefixed with the port, and a
    // trailing part waits in pending for the next call.
    for (size_t end = log.pending.find('\n'); end != std::string::npos; end = log.pending.find('\n')) {
        const std::string line = log.port + ": " + log.pending.substr(0, end + 1);
        log.pending.erase(0, end + 1);
        const std::lock_guard lock(outputMutex);
        std::fputs(line.c_str(), stderr);
    }
}

void PrintResultLine(const std::string& line) {
    const std::lock_guard lock(outputMutex);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void PrintProblem(const std::string& line) {
    const std::lock_guard lock(outputMutex);
    SayProblem(line);
}
