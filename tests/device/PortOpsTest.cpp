// Port operations: opening and its errors, read chunks and poll limits, write
// time limits, the closed port.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/OpenFailure.h"
#include "tests/device/DeviceRig.h"
#include "tests/support/PrintResult.h"

namespace {

// Checks the device's port operations over the scripted line: how OpenPort maps each failure of
// the line to a Result, how ReadBytes splits a read into 1024-byte chunks and how many 1 ms polls
// it waits, the write time limit passed to the line, and what each call does on a closed port.
// OpenCase is one row of the opening table, pairing the failure the line is told to give with the
// speed asked for and the Result expected.
struct OpenCase {
    const char* name;
    std::optional<OpenFailure> lineFailure;
    uint32_t speed;
    Result result;
};

// A failure of the line comes back as OpenFailed with the same reason and the port name; speed 0
// gives kBadSpeed though the line itself would open.
const OpenCase kOpenCases[] = {
    {"success", std::nullopt, 9600, Result::Ok()},
    {"no such port", OpenFailure::kNotFound, 9600, OpenFailed(OpenFailure::kNotFound, "ttyUSB0")},
    {"port busy", OpenFailure::kBusy, 9600, OpenFailed(OpenFailure::kBusy, "ttyUSB0")},
    {"name refused", OpenFailure::kRefusedName, 9600, OpenFailed(OpenFailure::kRefusedName, "ttyUSB0")},
    {"permission denied", OpenFailure::kPermissionDenied, 9600,
     OpenFailed(OpenFailure::kPermissionDenied, "ttyUSB0")},
    {"speed zero", std::nullopt, 0, OpenFailed(OpenFailure::kBadSpeed, "ttyUSB0")},
    {"line settings rejected", OpenFailure::kSetStateFailed, 9600,
     OpenFailed(OpenFailure::kSetStateFailed, "ttyUSB0")},
};

TEST(OpenPort, ResultsAndReasons) {
    for (const OpenCase& c : kOpenCases) {
        SCOPED_TRACE(c.name);
        // DeviceRig(0) starts with no port open, as the closed-port tests below show.
        DeviceRig rig(0);
        rig.line->openFailure = c.lineFailure;

        EXPECT_EQ(rig.device.OpenPort("ttyUSB0", c.speed), c.result);

        EXPECT_EQ(rig.device.IsOpen(), c.result.ok());
        EXPECT_TRUE(rig.boxes.Texts().empty());
        // OpenPort reports only through its Result: no box and no log line in any case.
        EXPECT_TRUE(rig.log.empty());
        if (c.result.ok()) {
            EXPECT_EQ(rig.device.baudRate, c.speed);
        }
    }
}

TEST(OpenPort, SpeedZeroNeverReachesTheLine) {
    DeviceRig rig(0);
    EXPECT_FALSE(rig.device.OpenPort("ttyUSB0", 0).ok());
    EXPECT_TRUE(rig.line->openedName.empty());
}

TEST(OpenPort, ReopeningClosesFirstAndLeavesConfigMode) {
    DeviceRig rig;
    rig.device.configMode = 1;
    EXPECT_TRUE(rig.device.OpenPort("ttyUSB1", 115200).ok());
    // Opening again clears a set configMode and takes the new name and speed.
    EXPECT_EQ(rig.device.configMode.load(), 0);
    EXPECT_EQ(rig.line->openedName, "ttyUSB1");
    EXPECT_EQ(rig.device.baudRate, 115200u);
}

TEST(ReadBytes, ChunksOfTheQueueSize) {
    DeviceRig rig;
    std::string data(2500, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
    rig.line->Arrive(0, data);
    std::vector<uint8_t> buffer(2500);

    EXPECT_EQ(rig.device.ReadBytes(buffer.data(), buffer.size()), 2500u);

    // 2500 bytes are asked of the line as 1024 + 1024 + 452.
    EXPECT_EQ(rig.line->readSizes, (std::vector<size_t>{1024, 1024, 452}));
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), data);
}

// Each chunk has its own poll limit: the second 1024-byte chunk at 9600 bit/s
// may take polls 0..6000 counted from its own start (t = 1 ms).
TEST(ReadBytes, EachChunkHasItsOwnPollLimit) {
    struct Case {
        const char* name;
        uint64_t restArrivesAt;
        size_t read;
    } const cases[] = {
        {"rest on the last poll", 1 + 6000, 2500},
        {"rest one poll too late", 1 + 6001, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRig rig;
        rig.line->Arrive(0, std::string(1024, 'a'));
        // The 1476 bytes cover the rest of the second chunk and the whole third one, so they
        // decide whether the read ends at 1024 or 2500.
        rig.line->Arrive(c.restArrivesAt, std::string(1476, 'b'));
        std::vector<uint8_t> buffer(2500);
        EXPECT_EQ(rig.device.ReadBytes(buffer.data(), buffer.size()), c.read);
    }
}

TEST(ReadBytes, PollLimitFollowsTheSpeed) {
    struct Case {
        uint32_t baud;
        size_t length;
        uint64_t polls;
    } const cases[] = {
        {9600, 1024, 6001},                         // (10240 / 9600 + 5) * 1000 + 1
        {115200, 1024, 5001},                       // under a second of transmission: 5 s
        {9600, 100, 5001},    {1200, 1024, 13001},  // 10240 / 1200 = 8 s
        {9600, 2048, 6001},                         // only the first chunk is waited for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.baud) + " bit/s, " + std::to_string(c.length) + " bytes");
        DeviceRig rig(c.baud);
        std::vector<uint8_t> buffer(c.length);
        EXPECT_EQ(rig.device.ReadBytes(buffer.data(), buffer.size()), 0u);
        // Each poll sleeps 1 ms; the wait for the first chunk is (whole seconds to send
        // min(length, 1024) bytes at 10 bits each + 5) * 1000 polls plus one: 10240 / 9600 = 1
        // gives 6001, 10240 / 1200 = 8 gives 13001, and less than a second gives 5001.
        EXPECT_EQ(rig.clock.sleeps, c.polls);
        EXPECT_EQ(rig.clock.now, c.polls);
    }
}

TEST(ReadBytes, ClearsItsLengthOnlyAndZeroLengthDoesNothing) {
    DeviceRig rig;
    rig.line->Arrive(0, "abcd");
    uint8_t buffer[16];
    std::memset(buffer, 0x55, sizeof buffer);

    EXPECT_EQ(rig.device.ReadBytes(buffer, 0), 0u);
    EXPECT_EQ(buffer[0], 0x55);
    EXPECT_EQ(rig.clock.sleeps, 0u);
    EXPECT_EQ(rig.device.InputWaiting(), 4u);

    // A read that never completes returns 0 and zeroes all ten requested bytes, the four that came
    // included, but nothing past them.
    EXPECT_EQ(rig.device.ReadBytes(buffer, 10), 0u);  // only 4 of 10 ever arrive
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 10), std::vector<uint8_t>(10, 0));
    EXPECT_EQ(buffer[10], 0x55);
}

TEST(WriteBytes, TimeLimitFollowsTheSpeed) {
    struct Case {
        uint32_t baud;
        size_t length;
        uint32_t timeoutMs;
    } const cases[] = {
        {9600, 100, 2000},
        {9600, 1000, 3000},  // 10000 / 9600 = 1 s
        {115200, 100, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.baud) + " bit/s, " + std::to_string(c.length) + " bytes");
        DeviceRig rig(c.baud);
        const std::vector<uint8_t> data(c.length, 'x');
        // The expected limits are two seconds plus the whole seconds needed at 10 bits a byte:
        // 1000 bytes at 9600 is 10000 / 9600 = 1 s, giving 3000 ms.
        EXPECT_EQ(rig.device.WriteBytes(data.data(), data.size()), c.length);
        EXPECT_EQ(rig.line->lastWriteTimeoutMs, c.timeoutMs);
    }
}

TEST(PortOps, ClosedPortShowsOneBoxPerCall) {
    DeviceRig rig(0);
    uint8_t buffer[8] = {};
    EXPECT_EQ(rig.device.ReadBytes(buffer, sizeof buffer), 0u);
    EXPECT_EQ(rig.device.WriteBytes(buffer, sizeof buffer), 0u);
    EXPECT_EQ(rig.device.InputWaiting(), 0u);
    rig.device.Purge(kPurgeRx | kPurgeTx);
    // Only ReadBytes and WriteBytes show a box, one each; InputWaiting and Purge show none, and no
    // virtual time passes.
    EXPECT_EQ(rig.boxes.Texts(), (std::vector<std::string>{"错误|串口没有打开", "错误|串口没有打开"}));
    EXPECT_EQ(rig.clock.now, 0u);
}

}  // namespace
