// Fast replies in virtual time: each device behaviour is run once with the
// fixed wait and once with fast replies; the caller must get the same result,
// reply and log from both, and the fast one must end when its answer did.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/device/DeviceRig.h"
#include "tests/support/PrintResult.h"

namespace {

struct FastCase {
    const char* name;
    std::string command;
    std::vector<Arrival> arrivals;
    uint64_t fastEndsBy;  // the fast transaction's latest end, in virtual ms
};

// The answer's end plus the quiet gap (20 ms) and one poll of the fast wait.
constexpr uint64_t kGapAndPoll = 20 + 2;

const FastCase kCases[] = {
    {"OK after 30 ms", "AT$DFI=0#\r\n", {{30, "OK\r\n"}}, 30 + kGapAndPoll},
    {"'+' line after 30 ms", "AT$UART?\r\n", {{30, "+UART:9600,8,0,1,0\r\n"}}, 30 + kGapAndPoll},
    {"'+' line in pieces 30 ms apart",
     "AT$UART?\r\n",
     {{30, "+UART:96"}, {60, "00,8,0,1"}, {90, ",0\r\n"}},
     90 + kGapAndPoll},
    {"'+' line, then OK inside the gap",
     "AT$UART?\r\n",
     {{30, "+UART:9600\r\n"}, {45, "OK\r\n"}},
     45 + kGapAndPoll},
    {"OK, then trailing text inside the gap",
     "AT$DFI=0#\r\n",
     {{30, "OK\r\n"}, {40, "xyz"}, {55, "\r\n"}},
     55 + kGapAndPoll},
    {"ERROR, after 30 ms", "AT$DFI=0#\r\n", {{30, "ERROR,1\r\n"}}, 30 + kGapAndPoll},
    {"error inside a '+' line", "AT$SERVER1?\r\n", {{30, "+SERVER1:error.example,80\r\n"}}, 30 + kGapAndPoll},
    {"line break before the '+' line", "AT$UART?\r\n", {{30, "\r\n+UART:9600\r\n"}}, 30 + kGapAndPoll},
    {"silent device", "AT$VERSION?\r\n", {}, 360},
    {"noise that never completes", "AT$DFI=0#\r\n", {{30, "xyz\r\n"}}, 351},
    {"'+' line finished only after the fixed wait",
     "AT$UART?\r\n",
     {{100, "+UART:96"}, {500, "00\r\n"}},
     502},
    {"stalled '+' line times out", "AT$UART?\r\n", {{100, "+UART:9600"}}, 351 + 100 * 10},
    {"answer completed just before the fixed wait ends",
     "AT$UART?\r\n",
     {{340, "+UART:9600\r\n"}, {355, "OK\r\n"}},
     355 + kGapAndPoll},
    {"reply longer than the area",
     "AT$DFI=0#\r\n",
     {{30, "OK\r\n" + std::string(300, 'x')}},
     30 + kGapAndPoll},
};

struct Outcome {
    Result result;
    std::string reply;
    std::vector<std::string> log;
    uint64_t endMs;
};

Outcome RunCase(const FastCase& c, bool fast) {
    DeviceRig rig;
    rig.device.fastReplies = fast;
    rig.line->Arrive(c.arrivals);
    auto reply = MakeReplyArea();
    Result result = rig.device.SendCommand(c.command.c_str(), reply.get());
    return {result, std::string(reply.get()), rig.log, rig.clock.now};
}

TEST(FastReplies, SameAnswerAsTheFixedWaitEndingWithTheAnswer) {
    for (const FastCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Outcome fixed = RunCase(c, false);
        const Outcome fast = RunCase(c, true);
        EXPECT_EQ(fast.result, fixed.result);
        EXPECT_EQ(fast.reply, fixed.reply);
        EXPECT_EQ(fast.log, fixed.log);
        EXPECT_LE(fast.endMs, c.fastEndsBy);
    }
}

TEST(FastReplies, EndsAfterTheQuietGapNotBefore) {
    DeviceRig rig;
    rig.device.fastReplies = true;
    rig.line->Arrive(30, "OK\r\n");
    char reply[CDtuDevice::kReplySize];
    ASSERT_TRUE(rig.device.SendCommand("AT$DFI=0#\r\n", reply).ok());
    EXPECT_GE(rig.clock.now, 30u + 20u);
}

// A device that answered too late may still be sending that answer: the next
// command goes out once the line has been quiet (the late answer discarded)
// and waits the fixed time too, so a stray answer cannot end it before the
// device has read it; the one after is fast again.
TEST(FastReplies, CommandAfterALateAnswerWaitsTheFixedTime) {
    DeviceRig rig;
    rig.device.fastReplies = true;
    char reply[CDtuDevice::kReplySize];
    ASSERT_TRUE(rig.device.SendCommand("AT$DFI=0#\r\n", reply).ok());  // nothing within 350 ms
    EXPECT_STREQ(reply, "");

    const uint64_t second = rig.clock.now;
    rig.line->Arrive(second + 10, "OK\r\n");             // the first command's answer, late
    rig.line->Arrive(second + 10 + 500 + 40, "OK\r\n");  // the second's, after it went out
    ASSERT_TRUE(rig.device.SendCommand("AT$APN=CMNET,,#\r\n", reply).ok());
    EXPECT_STREQ(reply, "OK\r\n");
    EXPECT_GE(rig.clock.now - second, 10u + 500u + 350u);

    const uint64_t third = rig.clock.now;
    rig.line->Arrive(third + 30, "OK\r\n");
    ASSERT_TRUE(rig.device.SendCommand("AT$HBTIME=60#\r\n", reply).ok());
    EXPECT_LE(rig.clock.now - third, 30u + 20u + 2u);
}

}  // namespace
