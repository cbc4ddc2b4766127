// The device over the termios line on a real pseudo-terminal: what only a real
// terminal can show (a hang-up, a port held by another).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "params/DtuParams.h"
#include "platform/Clock.h"
#include "platform/OpenFailure.h"
#include "platform/posix/TermiosLine.h"
#include "tests/device/DeviceRig.h"
#include "tests/platform/Pty.h"
#include "tests/support/PrintResult.h"

namespace {

// Runs the device over the termios line on a pseudo-terminal for what the scripted line can't
// show: closing the master end hangs the line up, and a second device opening the same slave finds
// it busy. RealDevice gathers the device's log lines in a vector, and kGoneLine is the line a
// hang-up is expected to log.
const std::string kGoneLine = "错误[005]:串口连接已断开...\n";

struct RealDevice {
    RealDevice() {
        device.onLog = [](const char* text, void* context) {
            static_cast<RealDevice*>(context)->log.push_back(text);
        };
        device.onLogContext = this;
    }
    // Declared before device so it is built first, since members initialize in declaration order
    // and device is given params.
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

    // Three failed commands and the config-mode attempt log the gone line once and no ACK-> line.
    EXPECT_TRUE(real.device.DeviceGone());
    EXPECT_EQ(std::count(real.log.begin(), real.log.end(), kGoneLine), 1);
    EXPECT_EQ(std::count_if(real.log.begin(), real.log.end(),
                            [](const std::string& line) { return line.starts_with("ACK->"); }),
              0);
}

TEST(RealLine, PortHeldByAnotherIsReportedBusy) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    RealDevice first;
    RealDevice second;
    ASSERT_TRUE(first.device.OpenPort(pty.SlavePath(), 9600).ok());

    EXPECT_EQ(second.device.OpenAndLog(pty.SlavePath(), "9600"),
              OpenFailed(OpenFailure::kBusy, pty.SlavePath()));

    // OpenAndLog logs four lines: the first names port, speed and failure, the third gives the
    // busy reason.
    ASSERT_EQ(second.log.size(), 4u);
    EXPECT_EQ(second.log[0], "串口:" + pty.SlavePath() + ", 波特率:9600, 打开失败");
    EXPECT_NE(second.log[2].find("已被其他程序占用"), std::string::npos) << second.log[2];
}

}  // namespace
