// The configuration-mode handshake in virtual time.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "tests/device/DeviceRig.h"

namespace {

// Each outcome is logged as two sink calls, the message and then a separate line break, which is
// how LogText writes text.
const std::vector<std::string> kSuccessLog = {"进入配置模式成功", "\r\n"};
const std::vector<std::string> kTimeoutLog = {"连接设备超时", "\r\n"};

// One scripted run: the bytes that arrive and their virtual times, whether EnterConfigMode should
// succeed (0) or fail (-1), the exact log, and an upper bound on the virtual time the run may
// take.
struct HandshakeCase {
    const char* name;
    std::vector<Arrival> arrivals;
    int result;
    std::vector<std::string> log;
    uint64_t maxDurationMs;
};

// 508 noise bytes plus "+++" is exactly 511 bytes and still succeeds, but any more, whether in one
// arrival or in total, makes the handshake fail by the bound even though "+++" arrives. After a
// zero byte the answer is never recognised, so that case runs every cycle: 6001 × 10 ms = 60010
// ms, within its 60011 bound.
const HandshakeCase kCases[] = {
    {"answer in one piece", {{150, "+++"}}, 0, kSuccessLog, 200},
    {"answer split over cycles", {{100, "+"}, {200, "+"}, {300, "+"}}, 0, kSuccessLog, 350},
    {"boot noise before the answer", {{50, "BOOT v2\r\n"}, {120, "+++"}}, 0, kSuccessLog, 200},
    {"answer ending exactly at byte 511", {{50, std::string(508, 'x')}, {120, "+++"}}, 0, kSuccessLog, 200},
    {"zero byte before the answer hides it", {{100, std::string("\0+++", 4)}}, -1, kTimeoutLog, 60011},
    {"more than 511 bytes at once", {{100, std::string(600, 'x')}, {200, "+++"}}, -1, kTimeoutLog, 200},
    {"more than 511 bytes in total",
     {{100, std::string(300, 'x')}, {200, std::string(300, 'y') + "+++"}},
     -1,
     kTimeoutLog,
     300},
};

// Each case builds a fresh rig, so the clock, line, log and configMode all start from zero.
TEST(Handshake, AnswersAndTimeouts) {
    for (const HandshakeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        DeviceRig rig;
        rig.line->Arrive(c.arrivals);
        const std::atomic<bool> stop{false};

        EXPECT_EQ(rig.device.EnterConfigMode(stop).ok(), c.result == 0);

        EXPECT_EQ(rig.log, c.log);
        // configMode is 1 only after a successful handshake and stays 0 after a failed one.
        EXPECT_EQ(rig.device.configMode.load(), c.result == 0 ? 1 : 0);
        EXPECT_LE(rig.clock.now, c.maxDurationMs);
        // However many cycles ran, every byte written is 0xAA, so the handshake sends nothing else
        // on the line.
        EXPECT_EQ(rig.line->written, std::string(rig.line->written.size(), '\xAA'));
    }
}

// With no answer the handshake runs 6001 cycles, writing one byte and sleeping 10 ms in each, so
// the virtual clock ends at exactly 60010 ms.
TEST(Handshake, SilentDeviceGetsAllCyclesOneWakeByteEach) {
    DeviceRig rig;
    const std::atomic<bool> stop{false};
    EXPECT_FALSE(rig.device.EnterConfigMode(stop).ok());
    EXPECT_EQ(rig.line->written, std::string(6001, '\xAA'));
    EXPECT_EQ(rig.clock.now, 6001u * 10u);
    EXPECT_EQ(rig.log, kTimeoutLog);
}

TEST(Handshake, KeepsItsPaceWhenSleepsOverrun) {
    struct PaceCase {
        const char* name;
        uint64_t overrunMs;  // added to every sleep, as on a busy PC
        uint64_t expectedEndMs;
    };
    // A 3 ms overrun fits inside the 10 ms period, so the schedule absorbs it and only the last
    // sleep's overrun shows: 6001 × 10 + 3 = 60013. A 25 ms overrun exceeds the period, so each
    // cycle starts a new schedule from the late time instead of sending catch-up bytes: 6001 × 35
    // = 210035, still with one byte per cycle.
    const PaceCase cases[] = {
        {"a sleep 3 ms late keeps the 10 ms schedule", 3, 6001u * 10u + 3u},
        {"a sleep 25 ms late starts a new schedule, no burst", 25, 6001u * 35u},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRig rig;
        rig.clock.onSleep = [&rig, &c](uint64_t) { rig.clock.now += c.overrunMs; };
        const std::atomic<bool> stop{false};
        EXPECT_FALSE(rig.device.EnterConfigMode(stop).ok());
        EXPECT_EQ(rig.line->written, std::string(6001, '\xAA'));
        EXPECT_EQ(rig.clock.now, c.expectedEndMs);
    }
}

TEST(Handshake, StopEndsAtTheNextCycleSilently) {
    DeviceRig rig;
    std::atomic<bool> stop{false};
    // The flag is set from inside a sleep once time reaches 100 ms. The loop sees it at the next
    // cycle, so exactly 10 bytes go out, no timeout line is logged and configMode stays 0.
    rig.clock.onSleep = [&](uint64_t now) {
        if (now >= 100) stop = true;
    };
    EXPECT_FALSE(rig.device.EnterConfigMode(stop).ok());
    EXPECT_EQ(rig.line->written.size(), 10u);
    EXPECT_TRUE(rig.log.empty());
    EXPECT_EQ(rig.device.configMode.load(), 0);
}

TEST(Handshake, PurgesBeforeAndAfter) {
    DeviceRig rig;
    rig.line->Arrive(20, "+++");
    // Events recorded while the arrival is scheduled are cleared, so only the handshake's own
    // events are checked: transmit then receive purged first, and receive then transmit purged
    // last.
    rig.line->events.clear();
    const std::atomic<bool> stop{false};
    ASSERT_TRUE(rig.device.EnterConfigMode(stop).ok());
    const std::vector<std::string>& events = rig.line->events;
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 2),
              (std::vector<std::string>{"purge tx", "purge rx"}));
    EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()),
              (std::vector<std::string>{"purge rx", "purge tx"}));
}

TEST(Handshake, ClosedPortShowsOneBox) {
    // Baud 0 leaves the port closed. EnterConfigMode then shows exactly one message box, recorded
    // as "caption|text", and returns before any sleep, so the clock stays at 0.
    DeviceRig rig(0);
    const std::atomic<bool> stop{false};
    EXPECT_FALSE(rig.device.EnterConfigMode(stop).ok());
    EXPECT_EQ(rig.boxes.Texts(), (std::vector<std::string>{"错误|串口没有打开"}));
    EXPECT_EQ(rig.clock.now, 0u);
}

TEST(Handshake, ClosingThePortLeavesConfigMode) {
    DeviceRig rig;
    rig.line->Arrive(20, "+++");
    const std::atomic<bool> stop{false};
    ASSERT_TRUE(rig.device.EnterConfigMode(stop).ok());
    // ClosePort clears configMode as well as the open state.
    rig.device.ClosePort();
    EXPECT_EQ(rig.device.configMode.load(), 0);
    EXPECT_FALSE(rig.device.IsOpen());
}

}  // namespace
