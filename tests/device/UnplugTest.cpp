// An adapter pulled while the port is open: one log line, -1 for every
// transaction and the handshake, and nothing waits out a time limit.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "tests/device/DeviceRig.h"

namespace {

// One disconnect logs exactly these two entries, the message and a separate line end, so comparing
// whole logs against it also catches a second report.
const std::vector<std::string> kGoneLog = {"错误[005]:串口连接已断开...\n", "\r\n"};

// The line is unplugged before any command: every transaction fails, even the restart with no
// reply area, yet the disconnect appears once, nothing reaches the line, no message box opens and
// the clock never moves.
TEST(Unplug, OneLineForManyCommands) {
    DeviceRig rig;
    rig.line->Unplug();
    char reply[CDtuDevice::kReplySize];
    for (const char* command : {"AT$UART?\r\n", "AT$APN?\r\n", "AT$VERSION?\r\n"}) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(rig.device.SendCommand(command, reply).ok());
    }
    EXPECT_FALSE(rig.device.SendCommand("AT$RESTART=1#\r\n", nullptr).ok());
    EXPECT_TRUE(rig.device.DeviceGone());
    EXPECT_EQ(rig.log, kGoneLog);
    EXPECT_TRUE(rig.line->written.empty());
    EXPECT_TRUE(rig.boxes.Texts().empty());
    EXPECT_EQ(rig.clock.now, 0u);
}

// DeviceGone is cleared by reopening, so a second unplug is reported again and the log holds the
// disconnect entries twice; the discarded results do not matter here.
TEST(Unplug, ReportedAgainAfterReopening) {
    DeviceRig rig;
    char reply[CDtuDevice::kReplySize];
    rig.line->Unplug();
    static_cast<void>(rig.device.SendCommand("AT$UART?\r\n", reply));
    rig.device.ClosePort();
    ASSERT_TRUE(rig.device.OpenPort("ttyUSB0", 9600).ok());
    EXPECT_FALSE(rig.device.DeviceGone());
    rig.line->Unplug();
    static_cast<void>(rig.device.SendCommand("AT$UART?\r\n", reply));

    std::vector<std::string> expected = kGoneLog;
    expected.insert(expected.end(), kGoneLog.begin(), kGoneLog.end());
    EXPECT_EQ(rig.log, expected);
}

TEST(Unplug, DuringAPlusLineFailsWithoutWaitingOutTheBudget) {
    DeviceRig rig;
    // Half a reply arrives at 100 ms, and the hook unplugs at 400 ms while the device still waits
    // for the rest of the line.
    rig.line->Arrive(100, "+UART:96");
    rig.clock.onSleep = [&](uint64_t now) {
        if (now >= 400) rig.line->Unplug();
    };
    char reply[CDtuDevice::kReplySize];
    EXPECT_FALSE(rig.device.SendCommand("AT$UART?\r\n", reply).ok());
    std::vector<std::string> expected = {"CMD->AT$UART?\r\n"};
    expected.insert(expected.end(), kGoneLog.begin(), kGoneLog.end());
    EXPECT_EQ(rig.log, expected);
    // At most 401 ms: the device stops at the first sleep after the unplug rather than waiting out
    // its reply time.
    EXPECT_LE(rig.clock.now, 401u);
}

TEST(Unplug, HandshakeEndsAtOnce) {
    struct Case {
        const char* name;
        uint64_t unplugAtMs;
    } const cases[] = {{"before it starts", 0}, {"while it runs", 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRig rig;
        // An unplug at 0 is done directly because the hook only runs on a sleep; the stop flag is
        // never set, so the handshake has to end by itself, no later than the unplug.
        if (c.unplugAtMs == 0) rig.line->Unplug();
        rig.clock.onSleep = [&](uint64_t now) {
            if (now >= c.unplugAtMs) rig.line->Unplug();
        };
        const std::atomic<bool> stop{false};
        EXPECT_FALSE(rig.device.EnterConfigMode(stop).ok());
        EXPECT_EQ(rig.log, kGoneLog);
        EXPECT_LE(rig.clock.now, c.unplugAtMs);
    }
}

// Both calls report 0 bytes at once, with no time spent and no message box.
TEST(Unplug, ReadAndWriteReturnAtOnce) {
    DeviceRig rig;
    rig.line->Unplug();
    uint8_t buffer[1024];
    EXPECT_EQ(rig.device.ReadBytes(buffer, sizeof buffer), 0u);
    EXPECT_EQ(rig.device.WriteBytes(buffer, sizeof buffer), 0u);
    EXPECT_EQ(rig.clock.now, 0u);
    EXPECT_TRUE(rig.boxes.Texts().empty());
}

}  // namespace
