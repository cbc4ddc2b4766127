// quorvel-cli version and send against the simulated DTU: each command's
// answer on standard output, one line per command sent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliRig.h"

namespace {

constexpr int kExitOk = 0;
constexpr char kVersionAnswer[] = "+VERSION:DTUSIM-1.0,QUORVEL SIMULATED DTU\n";

struct AnswerCase {
    const char* name;
    std::vector<std::string> simOptions;
    std::vector<std::string> command;  // after --config FILE --port the simulator's terminal --baud 9600
    std::string out;
};

TEST(CliAnswers, OneLinePerCommandSent) {
    // The access point holds Chinese in the device code page and a password;
    // the heartbeat text holds bytes that would drive a terminal.
    const SimStore store = {{"APN", Gbk("专网") + ",user,secret"}, {"HBHEAD", Gbk("心跳\x1b[2J\x07,0")}};
    const AnswerCase cases[] = {
        {"version", {}, {"version"}, kVersionAnswer},
        {"query, setting, refused setting and unknown command",
         {},
         {"send", "AT$VERSION?", "AT$DFI=120#", "AT$DFI=x#", "AT$NOSUCH?"},
         std::string(kVersionAnswer) + "OK\nERROR,3\nERROR,2\n"},
        {"decoded and masked", {}, {"send", "AT$APN?"}, "+APN:专网,user,******\n"},
        {"control characters escaped", {}, {"send", "AT$HBHEAD?"}, "+HBHEAD:心跳\\x1b[2J\\x07,0\n"},
        {"secrets shown on request", {}, {"send", "--show-secrets", "AT$APN?"}, "+APN:专网,user,secret\n"},
        {"the '+' line of a query answered with OK after it",
         {"--ok-after-query"},
         {"send", "AT$DFI?", "AT$DFI=120#"},
         "+DFI:100\nOK\n"},
        {"an empty line for each command without an answer", {"--silent"}, {"send", "AT$DFI?", "AT"}, "\n\n"},
        {"an empty line is not sent and prints nothing", {}, {"send", "", "AT"}, "OK\n"},
    };
    for (const AnswerCase& c : cases) {
        CliRig rig;
        ASSERT_NO_FATAL_FAILURE(StartSimWithStore(rig.sim, c.simOptions, store)) << c.name;
        const CliResult run = rig.Run(Args({rig.PortArgs(), c.command}));
        EXPECT_EQ(run.status, kExitOk) << c.name << "\n" << run.err;
        EXPECT_EQ(run.out, c.out) << c.name << "\n" << run.err;
    }
}

}  // namespace
