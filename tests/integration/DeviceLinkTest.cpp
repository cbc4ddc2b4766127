// The device link over a real pseudo-terminal with quorvel-dtusim at the
// other end: open, handshake, transactions, restart, busy port, refused
// names, unplug.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>

#include "platform/OpenFailure.h"
#include "tests/integration/LinkRig.h"
#include "tests/integration/SimFixture.h"
#include "tests/support/PrintResult.h"

namespace {

constexpr uint32_t kBaud = 9600;
// A handshake against a silent device is stopped after this long; a device
// that answers does so within a few cycles.
constexpr int kHandshakeStopMs = 3000;
// The stop time for handshakes expected to fail only because they are stopped, so a device that
// never answers costs 300 ms instead of the full wait.
constexpr int kShortHandshakeMs = 300;
// The simulator records received commands in its own process, so the record is polled for up to
// this long before comparing.
constexpr int kTraceTimeoutMs = 5000;
const std::string kVersionLine = "+VERSION:DTUSIM-1.0,QUORVEL SIMULATED DTU\r\n";
const std::string kUartLine = "+UART:9600,8,0,1,0\r\n";
// Only the prefix of the disconnect message, counted as a substring of log entries.
const std::string kGoneLine = "错误[005]";

class DeviceLink : public ::testing::Test {
protected:
    // The device goes before the simulator, as an application closes its
    // port before the adapter is pulled.
    SimProcess sim;
    LinkRig rig;

    // A failed ASSERT only returns from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test too.
    void Open(const std::vector<std::string>& options) {
        ASSERT_NO_FATAL_FAILURE(StartSim(sim, options));
        ASSERT_TRUE(rig.device.OpenPort(sim.Path(), kBaud).ok()) << sim.Path();
    }

    // Order and count both count: a repeated or extra command makes the comparison fail until the
    // timeout.
    bool SimReceived(const std::vector<std::string>& commands) {
        return WaitUntil(kTraceTimeoutMs, [&] { return sim.ReceivedCommands() == commands; });
    }
};

// The port is opened through a symbolic link to the terminal, which is accepted, while a link to a
// regular file is refused further down.
TEST_F(DeviceLink, OpensThroughTheLinkHandshakesAndAsksTheVersion) {
    const std::string link = sim.Folder() + "/dtu";
    ASSERT_NO_FATAL_FAILURE(StartSim(sim, {"--link", link}));
    ASSERT_TRUE(rig.device.OpenPort(link, kBaud).ok());

    EXPECT_TRUE(rig.HandshakeStoppedAfter(kHandshakeStopMs).ok());
    EXPECT_EQ(rig.device.configMode, 1);
    EXPECT_EQ(rig.LogCount("进入配置模式成功"), 1u);

    EXPECT_TRUE(rig.Send("AT$VERSION?\r\n").ok());
    EXPECT_EQ(rig.reply, kVersionLine);
    const std::string log = rig.LogText();
    EXPECT_NE(log.find("CMD->AT$VERSION?\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("ACK->" + kVersionLine), std::string::npos) << log;
    EXPECT_TRUE(SimReceived({"AT$VERSION?"}));
}

TEST_F(DeviceLink, TransactionsAgainstEachKindOfDevice) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* command;
        int result;
        std::string reply;
        bool ackLogged;
    };
    // Each case gets its own simulator and rig so that no device state carries over. A silent
    // device still counts as success with an empty reply and no ACK entry, while an ERROR answer
    // fails with the reply still filled in.
    const Case cases[] = {
        {"OK setting", {}, "AT$DFI=250#\r\n", 0, "OK\r\n", true},
        {"query", {}, "AT$UART?\r\n", 0, kUartLine, true},
        {"ERROR answer", {"--error", "DFI"}, "AT$DFI=250#\r\n", -1, "ERROR,1\r\n", true},
        {"silent device", {"--silent"}, "AT$UART?\r\n", 0, "", false},
        {"late answer", {"--late", "150"}, "AT$UART?\r\n", 0, kUartLine, true},
        {"line in pieces across the first poll",
         {"--late", "300", "--split"},
         "AT$UART?\r\n",
         0,
         kUartLine,
         true},
        {"OK after the line", {"--ok-after-query"}, "AT$UART?\r\n", 0, kUartLine, true},
        {"garbage, logged as it came", {"--garbage"}, "AT$UART?\r\n", 0, "~?!&%$\xFE\xFD\r\n", true},
    };
    for (const Case& c : cases) {
        SimProcess device;
        LinkRig link;
        ASSERT_NO_FATAL_FAILURE(StartSim(device, c.options)) << c.name;
        ASSERT_TRUE(link.device.OpenPort(device.Path(), kBaud).ok()) << c.name;
        EXPECT_EQ(link.Send(c.command).ok(), c.result == 0) << c.name;
        EXPECT_EQ(link.reply, c.reply) << c.name;
        EXPECT_EQ(link.LogCount("ACK->"), c.ackLogged ? 1u : 0u) << c.name << "\n" << link.LogText();
        // The command without its trailing "\r\n", the form compared against the simulator's
        // record: "AT$DFI=250#\r\n" gives "AT$DFI=250#".
        const std::string sent = std::string(c.command).substr(0, std::string(c.command).size() - 2);
        EXPECT_TRUE(WaitUntil(kTraceTimeoutMs, [&] {
            return device.ReceivedCommands() == std::vector{sent};
        })) << c.name;
    }
}

// A strict device answers the handshake once: the second try, stopped after 300 ms, fails. The
// restart logs its command but no ACK entry, and afterwards the handshake succeeds again and the
// version query works.
TEST_F(DeviceLink, RestartPutsTheDeviceBackIntoBooting) {
    // A strict device answers the handshake only while it boots.
    ASSERT_NO_FATAL_FAILURE(Open({"--strict-boot"}));
    ASSERT_TRUE(rig.HandshakeStoppedAfter(kHandshakeStopMs).ok());
    EXPECT_FALSE(rig.HandshakeStoppedAfter(kShortHandshakeMs).ok())
        << "no second handshake without a restart";

    EXPECT_TRUE(rig.device.RestartDevice().ok());
    EXPECT_TRUE(SimReceived({"AT$RESTART=1#"}));
    EXPECT_EQ(rig.LogCount("CMD->AT$RESTART=1#\r\n"), 1u) << rig.LogText();
    EXPECT_EQ(rig.LogCount("ACK->"), 0u) << rig.LogText();

    EXPECT_TRUE(rig.HandshakeStoppedAfter(kHandshakeStopMs).ok()) << "booting again after the restart";
    EXPECT_TRUE(rig.Send("AT$VERSION?\r\n").ok());
    EXPECT_EQ(rig.reply, kVersionLine);
}

TEST_F(DeviceLink, HandshakeOutcomes) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        int result;
        bool timeoutLogged;  // "连接设备超时": the handshake gave up by itself
    };
    // In the case with 600 bytes of noise, more than 511 bytes go by without the answer, so the
    // handshake gives up by itself and logs the timeout; a device that never answers is only
    // stopped from outside and logs nothing of the kind.
    const Case cases[] = {
        {"answers after 3", {}, 0, false},
        {"boot messages before the answer", {"--handshake-noise", "100"}, 0, false},
        {"more than 511 bytes without the answer", {"--handshake-noise", "600"}, -1, true},
        {"never answers, stopped by the user", {"--no-handshake"}, -1, false},
    };
    for (const Case& c : cases) {
        SimProcess device;
        LinkRig link;
        ASSERT_NO_FATAL_FAILURE(StartSim(device, c.options)) << c.name;
        ASSERT_TRUE(link.device.OpenPort(device.Path(), kBaud).ok()) << c.name;
        // Cases that end by themselves, by success or by the handshake's own timeout, get the long
        // stop time so the flag cannot cut them short; only the never-answering case is stopped
        // after 300 ms.
        const int stopAfterMs = c.result == 0 || c.timeoutLogged ? kHandshakeStopMs : kShortHandshakeMs;
        EXPECT_EQ(link.HandshakeStoppedAfter(stopAfterMs).ok(), c.result == 0) << c.name;
        EXPECT_EQ(link.LogCount("连接设备超时"), c.timeoutLogged ? 1u : 0u) << c.name;
        EXPECT_EQ(link.LogCount("进入配置模式成功"), c.result == 0 ? 1u : 0u) << c.name;
    }
}

TEST_F(DeviceLink, ClosingAndReopeningThePortKeepsTheDeviceUsable) {
    ASSERT_NO_FATAL_FAILURE(Open({}));
    // Closing resets configMode to 0, so each round has to handshake again on the reopened port
    // before the version query.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(rig.HandshakeStoppedAfter(kHandshakeStopMs).ok()) << "round " << round;
        EXPECT_TRUE(rig.Send("AT$VERSION?\r\n").ok()) << "round " << round;
        EXPECT_EQ(rig.reply, kVersionLine) << "round " << round;
        rig.device.ClosePort();
        EXPECT_EQ(rig.device.configMode, 0);
        ASSERT_TRUE(rig.device.OpenPort(sim.Path(), kBaud).ok()) << "round " << round;
    }
}

// The busy port fails with kBusy and its name, leaves the second device closed and does not
// disturb the first; once the first closes, the second can open.
TEST_F(DeviceLink, ASecondDeviceCannotOpenABusyPort) {
    ASSERT_NO_FATAL_FAILURE(Open({}));
    LinkRig second;
    EXPECT_EQ(second.device.OpenPort(sim.Path(), kBaud), OpenFailed(OpenFailure::kBusy, sim.Path()));
    EXPECT_FALSE(second.device.IsOpen());

    EXPECT_TRUE(rig.Send("AT$VERSION?\r\n").ok()) << "the first device keeps its port";
    EXPECT_EQ(rig.reply, kVersionLine);

    rig.device.ClosePort();
    EXPECT_TRUE(second.device.OpenPort(sim.Path(), kBaud).ok()) << "free again once closed";
}

// The fixture's simulator is never started here; its folder only holds a symbolic link to a
// regular file and a FIFO. Relative names and names under another folder are refused like the
// rest; only a plain unknown name reaches kNotFound.
TEST_F(DeviceLink, NamesThatAreNoTerminalAreRefusedBeforeAnythingOpens) {
    const std::string folder = sim.Folder();
    const std::string fileLink = folder + "/looks-like-a-port";
    ASSERT_EQ(::symlink("/etc/passwd", fileLink.c_str()), 0);
    const std::string fifo = folder + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string name;
        OpenFailure failure;
    };
    const Case cases[] = {
        {"/etc/passwd", OpenFailure::kRefusedName},
        {"/dev/null", OpenFailure::kRefusedName},
        {"/dev/ptmx", OpenFailure::kRefusedName},  // opening it would make a new terminal pair
        {"/dev/tty", OpenFailure::kRefusedName},   // the controlling terminal, not a port
        {folder, OpenFailure::kRefusedName},
        {fileLink, OpenFailure::kRefusedName},
        {fifo, OpenFailure::kRefusedName},  // opening it would block or hand data to a stranger
        {"../../dev/ttyS0", OpenFailure::kRefusedName},
        {"pts/0", OpenFailure::kRefusedName},
        {"ttyNOSUCH7", OpenFailure::kNotFound},
    };
    for (const Case& c : cases) {
        LinkRig link;
        EXPECT_EQ(link.device.OpenPort(c.name, kBaud), OpenFailed(c.failure, c.name)) << c.name;
        EXPECT_FALSE(link.device.IsOpen()) << c.name;
    }
}

TEST_F(DeviceLink, UnplugIsOneLineAndAFailedTransaction) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool killSimulator;  // else the simulator pulls the adapter itself
    };
    // The device goes away in two ways: the simulator exits by itself with status 0 after the
    // first command, or it is stopped with SIGTERM. Before that, the handshake and one query
    // succeed.
    const Case cases[] = {
        {"adapter pulled after the first command", {"--unplug-after", "1"}, false},
        {"simulator ended", {}, true},
    };
    for (const Case& c : cases) {
        SimProcess device;
        LinkRig link;
        ASSERT_NO_FATAL_FAILURE(StartSim(device, c.options)) << c.name;
        ASSERT_TRUE(link.device.OpenPort(device.Path(), kBaud).ok()) << c.name;
        ASSERT_TRUE(link.HandshakeStoppedAfter(kHandshakeStopMs).ok()) << c.name;
        EXPECT_TRUE(link.Send("AT$UART?\r\n").ok()) << c.name;
        EXPECT_EQ(link.reply, kUartLine) << c.name;
        if (c.killSimulator) {
            EXPECT_EQ(device.Stop(), 128 + SIGTERM) << c.name;
        } else {
            EXPECT_EQ(device.WaitForExit(kTraceTimeoutMs), 0) << c.name;
        }

        // Two failing queries, yet the disconnect is logged only once and at most one message box
        // appears.
        EXPECT_FALSE(link.Send("AT$DFI?\r\n").ok()) << c.name;
        EXPECT_FALSE(link.Send("AT$DFI?\r\n").ok()) << c.name;
        EXPECT_TRUE(link.device.DeviceGone()) << c.name;
        EXPECT_EQ(link.LogCount(kGoneLine), 1u) << c.name << ": once, not per command\n" << link.LogText();
        EXPECT_LE(LinkRig::Boxes().size(), 1u) << c.name << ": no message box per call";

        // The handshake ends by itself, long before the stop flag.
        const auto start = std::chrono::steady_clock::now();
        // The stop flag only comes after 20 s, yet the call has to return within 10 s, so the
        // handshake notices the missing device by itself and adds no log entry.
        EXPECT_FALSE(link.HandshakeStoppedAfter(20'000).ok()) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.name;
        EXPECT_EQ(link.LogCount(kGoneLine), 1u) << c.name;

        link.device.ClosePort();
        // Opening again fails because the simulator's terminal no longer exists.
        EXPECT_FALSE(link.device.OpenPort(device.Path(), kBaud).ok()) << c.name << ": the terminal is gone";
    }
}

}  // namespace
