// quorvel-cli's command line: the usage text, the refusals of a wrong command
// line (exit 2, one line on standard error), and the port list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliRig.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;

TEST(CliCommandLine, HelpPrintsTheUsageAndSucceeds) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"}, {"read", "--help"}}) {
        const CliResult run = RunProgram(QUORVEL_CLI, args, "", kCliRunLimitMs);
        EXPECT_EQ(run.status, kExitOk) << args[0] << "\n" << run.err;
        EXPECT_EQ(run.out.rfind("Usage: quorvel-cli", 0), 0u) << args[0] << "\n" << run.out;
        EXPECT_EQ(run.err, "") << args[0];
    }
}

TEST(CliCommandLine, AWrongCommandLineIsOneLineAndStatus2) {
    struct Case {
        std::vector<std::string> args;
        const char* said;  // a part of the one line on standard error
    };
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
    };
    for (const Case& c : cases) {
        std::string name = "quorvel-cli";
        for (const std::string& arg : c.args) name += " " + arg;
        const CliResult run = RunProgram(QUORVEL_CLI, c.args, "", kCliRunLimitMs);
        EXPECT_EQ(run.status, kExitUsage) << name << "\n" << run.err;
        EXPECT_EQ(run.out, "") << name;
        EXPECT_EQ(Occurrences(run.err, "\n"), 1u) << name << ": one line\n" << run.err;
        EXPECT_TRUE(run.err.ends_with('\n')) << name;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << name << "\n" << run.err;
    }
}

TEST(CliCommandLine, PortsListsOneNameALine) {
    CliRig rig;
    const CliResult run = rig.Run({"ports"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.err, "");
    // Which ports a machine has is its own affair; each line is one name.
    EXPECT_TRUE(run.out.empty() || run.out.ends_with('\n')) << run.out;
    EXPECT_EQ(run.out.find("\n\n"), std::string::npos) << run.out;
    EXPECT_FALSE(run.out.starts_with('\n')) << run.out;
}

}  // namespace
