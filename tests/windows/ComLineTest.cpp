/*
 * Tests the COMMTIMEOUTS that ComTimeouts builds, and the failures of a system line's Open that
 * need no real port. Reads are set to return at once, while a write waits up to the given number
 * of milliseconds. Each failed Open must leave the line closed with nothing waiting.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/SystemLine.h"
#include "platform/win/ComTimeouts.h"

namespace {

TEST(ComTimeouts, ReadsReturnAtOnceWritesWaitTheirLimit) {
    struct Case {
        uint32_t writeTimeoutMs;
        DWORD writeConstant;
    };
    // 0 would mean "no limit" to Windows: the shortest limit stands for it.
    const Case cases[] = {{0, 1}, {1, 1}, {350, 350}, {UINT32_MAX, UINT32_MAX}};
    for (const Case& c : cases) {
        const COMMTIMEOUTS timeouts = ComTimeouts(c.writeTimeoutMs);
        // A MAXDWORD interval with a zero read multiplier and a zero read constant makes a read
        // return at once with whatever bytes have already arrived, even none.
        EXPECT_EQ(timeouts.ReadIntervalTimeout, MAXDWORD) << c.writeTimeoutMs;
        EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0u) << c.writeTimeoutMs;
        EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 0u) << c.writeTimeoutMs;
        EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 0u) << c.writeTimeoutMs;
        EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, c.writeConstant) << c.writeTimeoutMs;
    }
}

// Failures that need no port: the Wine tests with the simulator cover an open one.
TEST(ComLine, OpenFailuresSayWhy) {
    struct Case {
        const char* port;
        uint32_t baud;
        Status expected;
    };
    const Case cases[] = {
        {"C:\\Windows\\win.ini", 9600, Status::kRefused},
        {"COM0", 9600, Status::kRefused},
        {"COM251", 9600, Status::kNotFound},
        {"COM251", 0, Status::kRefused},
    };
    for (const Case& c : cases) {
        // A fresh line for each case, so one case's failure cannot carry state into the next.
        const auto line = MakeSystemLine();
        // COM251 is a well-formed name for a port that does not exist, so it gives kNotFound; the
        // same port at baud 0 gives kRefused, so a refused baud outranks the missing device.
        EXPECT_EQ(line->Open(c.port, c.baud).status(), c.expected) << c.port << " at " << c.baud;
        EXPECT_FALSE(line->IsOpen()) << c.port;
        EXPECT_EQ(line->Waiting(), 0u) << c.port;
    }
}

}  // namespace
