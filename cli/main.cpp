#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "QuorvelVersion.h"
#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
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

int Run(int argc, char** argv) {
    CliArgs args;
    std::string error;
    if (!ParseCliArgs(argc, argv, args, error)) {
        std::fprintf(stderr, "quorvel-cli: %s (see --help)\n", error.c_str());
        return kExitUsage;
    }
    if (args.help) {
        std::fputs(CliUsage(), stdout);
        return kExitOk;
    }
    if (args.version) {
        std::printf("quorvel-cli %s\n", kQuorvelVersion);
        return kExitOk;
    }
    return RunCliCommand(args);
}

// As the core utilities do: buffered output fails only when it is flushed, so
// standard output is closed here and checked. A script must not take a full
// disk or a closed descriptor for the list or block it asked for.
int CloseStandardOutput(int status) {
    const bool failedBefore = std::ferror(stdout) != 0;
    errno = 0;
    if (std::fclose(stdout) == 0 && !failedBefore) return status;
    const int error = errno;
    std::fprintf(stderr, "quorvel-cli: standard output could not be written%s%s\n", error ? ": " : "",
                 error ? std::strerror(error) : "");
    return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    HoldClosedStandardDescriptors();
    IgnoreFileSizeSignal();
    return CloseStandardOutput(Run(argc, argv));
}
