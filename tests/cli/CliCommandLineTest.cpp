// quorvel-cli's command line: the usage texts, "--", the refusals of a wrong
// command line (exit 2, one line on standard error), and the port list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuorvelVersion.h"
#include "tests/cli/CliRig.h"

namespace {

// These are the statuses the program is held to: 0 on success, 1 for a run that failed after
// parsing, and 2 for a wrong command line.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

TEST(CliCommandLine, HelpPrintsTheUsageAndSucceeds) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"}, {"read", "--help"}}) {
        const CliResult run = RunProgram(QUORVEL_CLI, args, "", kCliRunLimitMs);
        EXPECT_EQ(run.status, kExitOk) << args[0] << "\n" << run.err;
        // rfind with position 0 only looks for a match that starts at 0, so this checks that the
        // output begins with the usage line.
        EXPECT_EQ(run.out.rfind("Usage: quorvel-cli", 0), 0u) << args[0] << "\n" << run.out;
        EXPECT_EQ(run.err, "") << args[0];
    }
}

// Each command's own usage, the same for "COMMAND --help", "COMMAND -h" and
// "help COMMAND": its synopsis first, then its own options and no other's.
TEST(CliCommandLine, CommandHelpPrintsThatCommandsOwnUsage) {
    struct Case {
        const char* command;
        std::vector<std::string> ownOptions;
        const char* notItsOwn;
    };
    const Case cases[] = {
        {"ports", {"--long", "--json"}, "--save"},
        {"connect", {}, "--json"},
        {"read", {"--json", "--show-secrets", "--save"}, "--verify"},
        {"write", {"--load", "--defaults", "--verify"}, "--json"},
        {"diff", {"--json", "--show-secrets"}, "--save"},
        {"provision",
         {"--manifest", "--ports", "--audit", "--no-verify", "--json", "--fast", "--redo"},
         "--save"},
        {"version", {}, "--json"},
        {"restart", {}, "--json"},
        {"send", {"--show-secrets"}, "--json"},
        {"help", {}, "--json"},
    };
    for (const Case& c : cases) {
        // The text of "help COMMAND" is the reference that the "--help" and "-h" spellings are
        // compared with below.
        const CliResult help = RunProgram(QUORVEL_CLI, {"help", c.command}, "", kCliRunLimitMs);
        EXPECT_EQ(help.status, kExitOk) << c.command << "\n" << help.err;
        EXPECT_EQ(help.err, "") << c.command;
        const std::string start = std::string("Usage: quorvel-cli [OPTIONS] ") + c.command;
        // The synopsis must be followed by a space or a newline, so the command word stands
        // complete and is not just the start of a longer word.
        EXPECT_TRUE(help.out.starts_with(start + " ") || help.out.starts_with(start + "\n"))
            << c.command << "\n"
            << help.out;
        for (const std::string& option : c.ownOptions)
            EXPECT_NE(help.out.find("\n  " + option + " "), std::string::npos) << c.command << " " << option;
        // The foreign option must not appear anywhere in the text, not even in prose.
        EXPECT_EQ(help.out.find(c.notItsOwn), std::string::npos) << c.command << "\n" << help.out;

        for (const char* spelling : {"--help", "-h"}) {
            const CliResult own = RunProgram(QUORVEL_CLI, {c.command, spelling}, "", kCliRunLimitMs);
            EXPECT_EQ(own.status, kExitOk) << c.command << " " << spelling << "\n" << own.err;
            EXPECT_EQ(own.out, help.out) << c.command << " " << spelling;
        }
    }
    const CliResult bare = RunProgram(QUORVEL_CLI, {"help"}, "", kCliRunLimitMs);
    const CliResult global = RunProgram(QUORVEL_CLI, {"--help"}, "", kCliRunLimitMs);
    EXPECT_EQ(bare.status, kExitOk) << bare.err;
    EXPECT_EQ(bare.out, global.out) << "help without a command is --help";
}

TEST(CliCommandLine, AWrongCommandLineIsOneLineAndStatus2) {
    struct Case {
        std::vector<std::string> args;
        const char* said;  // a part of the one line on standard error
    };
    // The --baud cases reject text, zero, a negative value, an empty value, trailing characters
    // and a number too large, each under the same message. "--baud 9600" alone is refused only for
    // its missing command.
    const Case cases[] = {
        {{}, "missing command"},
        {{"bogus"}, "unknown command: bogus"},
        {{"--bogus", "read"}, "unknown option: --bogus"},
        {{"read", "--load"}, "unknown option for read: --load"},
        {{"write", "--json"}, "unknown option for write: --json"},
        {{"--port"}, "--port"},
        {{"--config"}, "--config"},
        {{"--baud", "9600"}, "missing command"},
        {{"send"}, "send"},
        {{"write"}, "write needs --load"},
        {{"write", "--load", "--defaults"}, "not both"},
        {{"ports", "--long", "--json"}, "not both"},
        {{"--baud", "abc", "read"}, "invalid value for --baud: \"abc\""},
        {{"--baud", "0", "read"}, "invalid value for --baud"},
        {{"--baud", "-1", "read"}, "invalid value for --baud"},
        {{"--baud=", "read"}, "invalid value for --baud"},
        {{"--baud=9600x", "read"}, "invalid value for --baud"},
        {{"--baud", "99999999999", "read"}, "invalid value for --baud"},
        {{"--port=", "read"}, "invalid value for --port"},
        {{"read", "--save=yes"}, "--save takes no value"},
        {{"read", "extra"}, "unexpected argument for read: extra"},
        {{"provision", "--ports", "a"}, "--manifest"},
        {{"provision", "--manifest", "u.csv"}, "--ports"},
        {{"provision", "--manifest", "u.csv", "--ports", "a,,b"}, "invalid value for --ports"},
        {{"provision", "--manifest", "u.csv", "--ports", "a,a"}, "invalid value for --ports"},
        {{"diff", "--save"}, "unknown option for diff: --save"},
        {{"help", "bogus"}, "unknown command: bogus"},
        {{"help", "read", "send"}, "unexpected argument for help: send"},
        {{"bogus", "--help"}, "unknown command: bogus"},
        {{"read", "--", "--json"}, "unexpected argument for read: --json"},
        {{"--", "--help"}, "unknown command: --help"},
    };
    for (const Case& c : cases) {
        std::string name = "quorvel-cli";
        for (const std::string& arg : c.args) name += " " + arg;
        const CliResult run = RunProgram(QUORVEL_CLI, c.args, "", kCliRunLimitMs);
        // Every refusal exits 2 with nothing on standard output. A single newline in all, at the
        // very end, makes the error exactly one line.
        EXPECT_EQ(run.status, kExitUsage) << name << "\n" << run.err;
        EXPECT_EQ(run.out, "") << name;
        EXPECT_EQ(Occurrences(run.err, "\n"), 1u) << name << ": one line\n" << run.err;
        EXPECT_TRUE(run.err.ends_with('\n')) << name;
        // said is only a part of that line, so the wording around it may change without breaking
        // the test.
        EXPECT_NE(run.err.find(c.said), std::string::npos) << name << "\n" << run.err;
    }
}

TEST(CliCommandLine, VersionPrintsTheNameAndVersion) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--version"}, {"read", "--version"}}) {
        const CliResult run = RunProgram(QUORVEL_CLI, args, "", kCliRunLimitMs);
        EXPECT_EQ(run.status, kExitOk) << args[0] << "\n" << run.err;
        EXPECT_EQ(run.out, std::string("quorvel-cli ") + kQuorvelVersion + "\n") << args[0];
        EXPECT_EQ(run.err, "") << args[0];
    }
}

// Both spellings of an option with a value reach the same setting: the port
// named either way is the one that fails to open, so the run gets past parsing.
TEST(CliCommandLine, AnOptionsValueMayFollowAnEqualsSign) {
    // The port does not exist, so an accepted command line ends in status 1 with the port named. A
    // refusal during parsing would give status 2 instead.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--port=/nonexistent/ttyQ", "--baud=9600", "connect"},
             {"connect", "--port", "/nonexistent/ttyQ", "--baud", "9600"}}) {
        const CliResult run = RunProgram(QUORVEL_CLI, args, "", kCliRunLimitMs);
        EXPECT_EQ(run.status, kExitFailed) << args[0] << "\n" << run.err;
        EXPECT_NE(run.err.find("/nonexistent/ttyQ"), std::string::npos) << args[0] << "\n" << run.err;
    }
}

// "--" ends the options wherever it stands: what follows is the command and
// its arguments, even a word that begins with '-'.
TEST(CliCommandLine, DoubleDashEndsTheOptionsAnywhere) {
    // One simulator serves every case, so its received commands pile up from run to run.
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {}));
    struct Case {
        std::vector<std::string> words;  // after --config FILE --port ... --baud 9600
        std::vector<std::string> sent;
    };
    // In the third case the first "--" ends the options, so "--show-secrets" and "-x" are sent as
    // command lines. In the fourth, the option is taken before the first "--", and the second "--"
    // is sent as a line.
    const Case cases[] = {
        {{"--", "version"}, {"AT$VERSION?"}},
        {{"version", "--"}, {"AT$VERSION?"}},
        {{"--", "send", "--show-secrets", "-x"}, {"--show-secrets", "-x"}},
        {{"send", "--show-secrets", "--", "--", "AT$DFI?"}, {"--", "AT$DFI?"}},
    };
    std::vector<std::string> received;
    for (const Case& c : cases) {
        std::string name = "quorvel-cli";
        for (const std::string& word : c.words) name += " " + word;
        const CliResult run = rig.Run(Args({rig.PortArgs(), c.words}));
        EXPECT_EQ(run.status, kExitOk) << name << "\n" << run.err;
        // Each line sent gets one line of output, so counting newlines checks that exactly the
        // listed lines went out.
        EXPECT_EQ(Occurrences(run.out, "\n"), c.sent.size()) << name << ": one answer a line\n" << run.out;
        received.insert(received.end(), c.sent.begin(), c.sent.end());
        // The check covers every command sent since the simulator started, so an extra line sent
        // by any earlier case would also show here.
        EXPECT_EQ(rig.Received(received), received) << name;
    }
}

TEST(CliCommandLine, PortsListsOneNameALine) {
    CliRig rig;
    const CliResult run = rig.Run({"ports"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.err, "");
    // Which ports a machine has is its own affair; each line is one name.
    EXPECT_TRUE(run.out.empty() || run.out.ends_with('\n')) << run.out;
    // No line may be empty: there is no doubled newline and no leading one, while an empty list is
    // an empty output.
    EXPECT_EQ(run.out.find("\n\n"), std::string::npos) << run.out;
    EXPECT_FALSE(run.out.starts_with('\n')) << run.out;
}

// Output that could not be written is a failure, as in the core utilities: a
// script must not take a full disk (/dev/full) or a closed standard output
// for a list or a block it received.
TEST(CliCommandLine, OutputThatCannotBeWrittenFailsWithALineSayingSo) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSimWithStore(rig.sim, {}, {}));
    // These runs go through /bin/sh rather than rig.Run, so --config is named explicitly along
    // with the port.
    const std::vector<std::string> readJson =
        Args({{"--config", rig.ConfigPath()}, rig.PortArgs(), {"read", "--json"}});
    struct Case {
        const char* redirect;
        std::vector<std::string> args;
    } const cases[] = {
        {">/dev/full", {"--version"}},
        {">/dev/full", {"--help"}},
        {">/dev/full", {"ports", "--json"}},
        {">&-", {"ports", "--json"}},
        {">/dev/full", readJson},
        // Closed, its descriptor is not handed to the port: the block is not sent to the device.
        {">&-", readJson},
    };
    for (const Case& c : cases) {
        std::string name = std::string(c.redirect) + " quorvel-cli";
        for (const std::string& arg : c.args) name += " " + arg;
        // In sh -c the word after the script becomes $0, so the shell execs the program with the
        // remaining words as "$@" and the redirection applied. Because exec replaces the shell,
        // the status seen is the program's own. ">&-" closes standard output, and ">/dev/full"
        // makes each write fail for lack of space.
        std::vector<std::string> shell = {"-c", std::string("exec \"$0\" \"$@\" ") + c.redirect, QUORVEL_CLI};
        shell.insert(shell.end(), c.args.begin(), c.args.end());
        const CliResult run = RunProgram("/bin/sh", shell, "", kCliRunLimitMs);
        EXPECT_EQ(run.status, kExitFailed) << name << "\n" << run.err;
        EXPECT_NE(run.err.find("quorvel-cli: standard output could not be written"), std::string::npos)
            << name << "\n"
            << run.err;
        EXPECT_TRUE(run.err.ends_with('\n')) << name;
    }
    // A JSON block starts with '{'. None of the commands the device received may begin with it,
    // which shows the output of read was not written to the port.
    for (const std::string& line : rig.sim.ReceivedCommands())
        EXPECT_FALSE(line.starts_with('{')) << "the block went to the device: " << line;
}

}  // namespace
