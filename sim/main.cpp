// quorvel-dtusim: a simulated DTU on a pseudo-terminal, for development and tests.

#include <cstdio>
#include <string>
#include <vector>

#include "QuorvelVersion.h"
#include "platform/EndingSignals.h"
#include "platform/Language.h"
#include "platform/Texts.h"
#include "sim/DtuEngine.h"
#include "sim/ParamStore.h"
#include "sim/PseudoTerminal.h"
#include "sim/SimOptions.h"
#include "sim/TerminalLoop.h"

namespace {

// Status 2 is for a command line that cannot be parsed, and 1 is for any failure after parsing. A
// run ended by a signal instead exits with kSignalExitBase plus that signal.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Each complaint is one line on standard error, wrapped in the kSimMessage text of the chosen
// language.
void Complain(const std::string& text) {
    std::fprintf(stderr, "%s\n", Text(TextId::kSimMessage, {text}).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    SimOptions options;
    std::string error;
    // The language before any message: a first reading finds --lang.
    ParseSimOptions(arguments, options, error);
    UseLanguage(ChooseLanguage(options.language, {}, SystemLanguage()));
    // The second reading starts again from a default SimOptions, as the first did, and its error
    // text now comes out in the chosen language.
    options = SimOptions{};
    if (!ParseSimOptions(arguments, options, error)) {
        std::fprintf(stderr, "%s\n", Text(TextId::kSimWrongCommandLine, {error}).c_str());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(SimUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("quorvel-dtusim %s\n", kQuorvelVersion);
        return 0;
    }

    FILE* traceOut = stderr;
    if (!options.logPath.empty()) {
        traceOut = std::fopen(options.logPath.c_str(), "w");
        if (traceOut == nullptr) {
            Complain("cannot write the log " + options.logPath);
            return kExitFailure;
        }
    }
    // Tests follow the trace while the simulator runs: every line flushed.
    const auto trace = [traceOut](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), traceOut);
        std::fputc('\n', traceOut);
        std::fflush(traceOut);
    };

    ParamStore store;
    // Without a store path the ParamStore stays unattached. A failed Attach ends the run; save
    // failures reported later through the callback only print a complaint.
    if (!options.storePath.empty() && !store.Attach(options.storePath, error, [](const std::string& why) {
            Complain("cannot save " + why);
        })) {
        Complain(error);
        return kExitFailure;
    }
    DtuEngine engine(options.behaviour, store, trace);

    PseudoTerminal terminal;
    if (!InstallStopSignals()) {
        Complain("cannot install the signal handlers");
        return kExitFailure;
    }
    if (!terminal.Open(error) || (!options.linkPath.empty() && !terminal.Link(options.linkPath, error))) {
        Complain(error);
        return kExitFailure;
    }
    // The slave path goes to standard output and is flushed at once, after the signal handlers are
    // in place, so a parent that reads it can open the terminal or stop the simulator right away.
    std::printf("%s\n", terminal.SlavePath().c_str());
    std::fflush(stdout);

    const LoopEnd end = ServeTerminal(terminal, engine, options.unplugAfter);
    terminal.Close();
    if (traceOut != stderr) std::fclose(traceOut);
    // Unplugged exits 0, Failed exits 1, and a stop by signal exits with kSignalExitBase plus the
    // signal number, so a caller can tell which signal ended the loop.
    if (end == LoopEnd::Stopped) return kSignalExitBase + StopSignal();
    return end == LoopEnd::Failed ? kExitFailure : 0;
}
