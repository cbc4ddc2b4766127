// The device over the termios line on a real pseudo-terminal: what only a real
// terminal can show (a hang-up, a port held by another).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "params/DtuParams.h"
#include "platform/Clock.h"
#include "platform/OpenFailure.h"
#include "platform/posix/TermiosLine.h"
#include "tests/device/DeviceRig.h"
#include "tests/platform/Pty.h"
#include "tests/support/PrintResult.h"

namespace {

const std::string kGoneLine = "错误[005]:串口连接已断开...\n";

struct RealDevice {
    RealDevice() {
        device.onLog = [](const char* text, void* context) {
            static_cast<RealDevice*>(context)->log.push_back(text);
        };
        device.onLogContext = this;
    }
    DtuParams params{};
    CDtuDevice device{MakeTermiosLine(), SystemClock(), params};
    std::vector<std::string> log;
};

TEST(RealLine, UnpluggedAdapterFailsEveryCommandWithOneLine) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    RealDevice real;
    ASSERT_TRUE(real.device.OpenPort(pty.SlavePath(), 9600).ok());

    pty.CloseMaster();
    char reply[CDtuDevice::kReplySize];
    for (const char* command : {"AT$UART?\r\n", "AT$APN?\r\n", "AT$VERSION?\r\n"}) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(real.device.SendCommand(command, reply).ok());
    }
    const std::atomic<bool> stop{false};
    EXPECT_FALSE(real.device.EnterConfigMode(stop).ok());

    EXPECT_TRUE(real.device.DeviceGone());
    EXPECT_EQ(std::count(real.log.begin(), real.log.end(), kGoneLine), 1);
    EXPECT_EQ(std::count_if(real.log.begin(), real.log.end(),
                            [](const std::string& line) { return line.starts_with("ACK->"); }),
              0);
}

// The real clock, counting the sleeps the device takes on it.
class CountingClock final : public Clock {
public:
    void SleepMs(uint32_t ms) override {
        ++sleeps;
        SystemClock().SleepMs(ms);
    }
    uint64_t NowMs() override { return SystemClock().NowMs(); }
    bool RealTime() const override { return true; }

    std::atomic<int> sleeps{0};
};

// Thirty-two ports wait at once: a silent device must not wake each of them
// every few milliseconds. The wait blocks on the terminal and ends at the answer.
TEST(RealLine, FastReplyWaitsOnTheTerminalNotInClockSteps) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    CountingClock clock;
    DtuParams params{};
    CDtuDevice device{MakeTermiosLine(), clock, params};
    ASSERT_TRUE(device.OpenPort(pty.SlavePath(), 9600).ok());
    device.fastReplies = true;
    std::thread answer([&] {
        pty.Receive(sizeof "AT$VERSION?\r\n" - 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        pty.Send("+VERSION:1.0\r\nOK\r\n");
    });
    const int sleepsBefore = clock.sleeps;
    char reply[CDtuDevice::kReplySize];
    const Result sent = device.SendCommand("AT$VERSION?\r\n", reply);
    answer.join();

    ASSERT_TRUE(sent.ok()) << sent.message();
    EXPECT_STREQ(reply, "+VERSION:1.0\r\n");
    // The reads' own short pauses only: polling the 150 ms of silence in 2 ms
    // steps would take some 75 sleeps.
    EXPECT_LE(clock.sleeps - sleepsBefore, 5);
}

TEST(RealLine, PortHeldByAnotherIsReportedBusy) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    RealDevice first;
    RealDevice second;
    ASSERT_TRUE(first.device.OpenPort(pty.SlavePath(), 9600).ok());

    EXPECT_EQ(second.device.OpenAndLog(pty.SlavePath(), "9600"),
              OpenFailed(OpenFailure::kBusy, pty.SlavePath()));

    ASSERT_EQ(second.log.size(), 4u);
    EXPECT_EQ(second.log[0], "串口:" + pty.SlavePath() + ", 波特率:9600, 打开失败");
    EXPECT_NE(second.log[2].find("已被其他程序占用"), std::string::npos) << second.log[2];
}

}  // namespace
