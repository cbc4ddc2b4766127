#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "QuorvelVersion.h"
#include "cli/CliArgs.h"
#include "cli/CliCommandTable.h"
#include "cli/CliCommands.h"
#include "cli/CliUsage.h"
#include "platform/AtomicFile.h"

namespace {

// A standard descriptor the caller left closed would be taken by the next
// file opened (the serial port), and the output would go there. Each is held
// by /dev/null opened read-only, so that writing to a closed standard output
// still fails and is said.
void HoldClosedStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDONLY);  // the lowest free: fd
    }
}

Outcome Run(int argc, char** argv) {
    CliArgs args;
    std::string error;
    if (!ParseCliArgs(argc, argv, args, error)) {
        std::fprintf(stderr, "quorvel-cli: %s (see --help)\n", error.c_str());
        return Outcome::kWrongCommandLine;
    }
    if (args.help) {
        const CliCommand* command = FindCliCommand(args.command);
        std::fputs((command ? CommandUsage(*command) : CliUsage()).c_str(), stdout);
        return Outcome::kDone;
    }
    if (args.version) {
        std::printf("quorvel-cli %s\n", kQuorvelVersion);
        return Outcome::kDone;
    }
    return RunCliCommand(args);
}

// As the core utilities do: buffered output fails only when it is flushed, so
// standard output is closed here and checked. A script must not take a full
// disk or a closed descriptor for the list or block it asked for.
Outcome CloseStandardOutput(Outcome outcome) {
    const bool failedBefore = std::ferror(stdout) != 0;
    errno = 0;
    if (std::fclose(stdout) == 0 && !failedBefore) return outcome;
    const int error = errno;
    std::fprintf(stderr, "quorvel-cli: standard output could not be written%s%s\n", error ? ": " : "",
                 error ? std::strerror(error) : "");
    return Outcome::kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    HoldClosedStandardDescriptors();
    IgnoreFileSizeSignal();
    return ExitStatus(CloseStandardOutput(Run(argc, argv)));
}
