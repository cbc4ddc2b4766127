// The device through Debian's ser2net serving the simulator's terminal: what
// only a server's port has (the full read and write through both kinds is in
// ReadWriteFullTest, the Telnet layer in tests/platform).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/Ser2netProcess.h"
#include "sim/SimProcess.h"
#include "tests/integration/LinkRig.h"
#include "tests/integration/ServedSim.h"
#include "tests/integration/SimFixture.h"

namespace {

constexpr uint32_t kBaud = 9600;
constexpr int kTraceWaitMs = 5000;

class Rfc2217Test : public ::testing::Test {
protected:
    void Start(const std::vector<std::string>& options) {
        ASSERT_NO_FATAL_FAILURE(StartRoute(Route::kRfc2217, sim, server, options, port));
    }

    SimProcess sim;
    Ser2netProcess server;
    LinkRig link;
    std::string port;
};

// The last speed the simulator saw bytes arrive at, or "" before any.
std::string LastSpeed(const SimProcess& sim) {
    std::string last;
    for (const std::string& line : sim.Trace()) {
        if (line.starts_with("SPEED ")) last = line.substr(6);
    }
    return last;
}

TEST_F(Rfc2217Test, OpeningSetsTheTerminalsSpeed) {
    ASSERT_NO_FATAL_FAILURE(Start({"--trace-speed"}));
    if (IsSkipped()) return;
    for (const uint32_t baud : {115200u, 9600u, 57600u}) {
        ASSERT_TRUE(link.device.OpenPort(port, baud).ok()) << baud << "\n" << link.LogText();
        static_cast<void>(link.Send("AT$VERSION?\r\n"));  // any traffic: its answer does not matter here
        const std::string wanted = std::to_string(baud);
        WaitUntil(kTraceWaitMs, [&] { return LastSpeed(sim) == wanted; });
        EXPECT_EQ(LastSpeed(sim), wanted);
        link.device.ClosePort();
    }
}

// ser2net accepts, says why it cannot open its device and closes: the log says it too.
TEST(NetworkPortFailure, AServerWithoutItsDeviceSaysWhy) {
    if (Ser2netProcess::Program().empty())
        GTEST_SKIP() << "ser2net is not installed (scripts/test.sh installs it)";
    SimProcess folder;  // not started: its folder holds no link
    Ser2netProcess server;
    std::string error;
    ASSERT_TRUE(server.Start(folder.Folder(), SimLink(folder), error)) << error;
    for (const std::string& name : {server.RawTcpName(), server.Rfc2217Name()}) {
        LinkRig link;
        EXPECT_FALSE(link.device.OpenAndLog(name, "9600").ok()) << name;
        const std::string log = link.LogText();
        EXPECT_NE(log.find("串口:" + name + ", 波特率:9600, 打开失败"), std::string::npos) << log;
        EXPECT_NE(log.find("关闭了连接:Device open failure"), std::string::npos) << log;
        EXPECT_FALSE(link.device.IsOpen()) << name;
    }
}

}  // namespace
