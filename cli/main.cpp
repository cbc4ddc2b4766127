#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QuorvelVersion.h"
#include "cli/CliArgs.h"
#include "cli/CliCommandTable.h"
#include "cli/CliCommands.h"
#include "cli/CliUsage.h"
#include "device/LanguageSetting.h"
#include "device/Settings.h"
#include "platform/ProgramStart.h"
#include "platform/Texts.h"

namespace {

// The language is chosen before the command line is read for good, so that
// its own messages are in it too: this first reading takes --lang and
// --config as far as it gets (a wrong word leaves those after it unread).
void ChooseRunLanguage(int argc, char** argv) {
    CliArgs seen;
    std::string unused;
    ParseCliArgs(argc, argv, seen, unused);
    if (seen.config) SetSettingsFile(*seen.config);
    ChooseProgramLanguage(seen.language.value_or(""));
}

Outcome Run(int argc, char** argv) {
    ChooseRunLanguage(argc, argv);
    CliArgs args;
    std::string error;
    if (!ParseCliArgs(argc, argv, args, error)) {
        std::fprintf(stderr, "%s\n", Text(TextId::kCliWrongCommandLine, {error}).c_str());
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
    const std::string message = error ? Text(TextId::kCliStandardOutputFailedBecause, {std::strerror(error)})
                                      : Text(TextId::kCliStandardOutputFailed);
    std::fprintf(stderr, "%s\n", message.c_str());
    return Outcome::kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments = StartProgram(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return ExitStatus(CloseStandardOutput(Run(static_cast<int>(arguments.size()), pointers.data())));
}
