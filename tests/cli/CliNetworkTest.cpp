// quorvel-cli on a serial device server's port: ser2net serving the
// simulator's terminal, as a technician reaches a DTU in another room.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/Ser2netProcess.h"
#include "tests/cli/CliRig.h"
#include "tests/integration/ServedSim.h"

namespace {

constexpr int kExitFailed = 1;
const std::string kGoneLine = "错误[005]:串口连接已断开...";

// The simulator ends after the 12th command (its terminal closes, and ser2net
// closes the connection): the read ends at once with the unplug's one line.
TEST(CliNetwork, TheServerClosingDuringAReadIsAnUnplug) {
    for (const Route route : {Route::kRawTcp, Route::kRfc2217}) {
        CliRig rig;
        Ser2netProcess server;
        std::string port;
        ASSERT_NO_FATAL_FAILURE(StartRoute(route, rig.sim, server, {"--unplug-after", "12"}, port));
        if (IsSkipped()) return;
        rig.WriteConfig(GbkLines({"[PC]", "DEVCOM=串口2"}));

        const CliResult run = rig.Run({"--port", port, "--baud", "9600", "read", "--json"});
        EXPECT_EQ(run.status, kExitFailed) << RouteName(route) << "\n" << run.err;
        EXPECT_EQ(run.out, "") << RouteName(route);
        EXPECT_EQ(Occurrences(run.err, kGoneLine), 1u) << RouteName(route) << "\n" << run.err;
    }
}

TEST(CliNetwork, NobodyListeningIsAClearError) {
    CliRig rig;
    rig.WriteConfig(GbkLines({"[PC]", "DEVCOM=串口2"}));
    const std::string port = "rfc2217://127.0.0.1:" + std::to_string(UnusedLocalPort());
    const CliResult run = rig.Run({"--port", port, "--baud", "9600", "connect"});
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    EXPECT_NE(run.err.find("串口:" + port + ", 波特率:9600, 打开失败"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("拒绝连接"), std::string::npos) << run.err;
}

}  // namespace
