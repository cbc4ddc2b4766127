#include <cstdio>
#include <string>

#include "QuorvelVersion.h"
#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "platform/AtomicFile.h"

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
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
