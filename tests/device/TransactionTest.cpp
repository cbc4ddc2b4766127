// The command transaction in virtual time: how a reply is delimited, what the
// result says, what the log shows, and that no area is ever overrun.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/device/DeviceRig.h"

namespace {

// Runs SendCommand and RestartDevice against the scripted line in virtual time and checks, per
// case, the Result, the text left in the caller's reply area, the lines handed to the log sink and
// the virtual time used. Before writing, a command purges received then unsent bytes and waits, at
// most two seconds, for the line to go quiet; a command written in part fails at once, and an
// answer is taken only within a 350 ms window. The reply area holds at most 127 bytes and a
// terminator. TransactionCase is one row of the table RepliesResultsAndLog walks; result 0 means
// success.
struct TransactionCase {
    const char* name;
    std::string command;
    std::vector<Arrival> arrivals;
    int result;
    std::string reply;
    std::vector<std::string> replyLog;  // sink calls after the "CMD->" line
    uint64_t durationMs;                // 0: not checked
};

std::string Repeat(char c, size_t count) {
    return std::string(count, c);
}

const std::string kLongPlusLine = "+" + Repeat('A', 150) + "\r\n";

// An answered case ends at 351, the end of the 350 ms window, however early the reply came; a
// silent device ends at 360. A reply that is an unfinished '+' line is read on for up to 1000 more
// ms: pieces ending at 560 finish at 563, a line feed at 1341 is just in time, and none fails at
// 351 + 1000. ERROR anywhere but inside a complete '+' line fails, and the log, not the reply,
// escapes control bytes, masks the field after the second comma and stops at 127 characters (ACK->
// plus 122).
const TransactionCase kCases[] = {
    {"OK within the wait", "AT$DFI=0#\r\n", {{100, "OK\r\n"}}, 0, "OK\r\n", {"ACK->OK\r\n\r\n"}, 351},
    {"'+' line, the OK after it dropped",
     "AT$UART?\r\n",
     {{100, "+UART:9600,8,0,1,0\r\nOK\r\n"}},
     0,
     "+UART:9600,8,0,1,0\r\n",
     {"ACK->+UART:9600,8,0,1,0\r\n\r\n"},
     351},
    {"'+' line in three pieces with quiet polls between",
     "AT$UART?\r\n",
     {{300, "+UART:96"}, {420, "00,8,0"}, {560, ",1,0\r\n"}},
     0,
     "+UART:9600,8,0,1,0\r\n",
     {"ACK->+UART:9600,8,0,1,0\r\n\r\n"},
     563},
    {"line break, then a '+' line in the same poll",
     "AT$UART?\r\n",
     {{100, "\r\n+UART:9600\r\n"}},
     0,
     "+UART:9600\r\n",
     {"ACK->+UART:9600\r\n\r\n"},
     351},
    {"line break, then a '+' line finished in a later poll",
     "AT$UART?\r\n",
     {{100, "\r\n+UART:96"}, {400, "00\r\n"}},
     0,
     "\r\n+UART:96",
     {"ACK->\r\n+UART:96\r\n"},
     351},
    {"ERROR without comma fails, logged as it came",
     "AT$DFI=0#\r\n",
     {{100, "ERROR\r\n"}},
     -1,
     "ERROR\r\n",
     {"ACK->ERROR\r\n\r\n"},
     351},
    {"ERROR, fails and is logged",
     "AT$DFI=0#\r\n",
     {{100, "ERROR,3\r\n"}},
     -1,
     "ERROR,3\r\n",
     {"ACK->ERROR,3\r\n\r\n"},
     351},
    {"complete '+' line holding error in mixed case is an answer",
     "AT$SERVER1?\r\n",
     {{100, "+SERVER1:ErRoR.example.com,5000\r\n"}},
     0,
     "+SERVER1:ErRoR.example.com,5000\r\n",
     {"ACK->+SERVER1:ErRoR.example.com,5000\r\n\r\n"},
     351},
    {"error before a '+' line finished later fails",
     "AT$UART?\r\n",
     {{100, "ERROR\r\n+UART:96"}, {400, "00\r\n"}},
     -1,
     "ERROR\r\n+UART:96",
     {"ACK->ERROR\r\n+UART:96\r\n"},
     351},
    {"'+' line cut by a zero byte holding error fails",
     "AT$APN?\r\n",
     {{100, "+APN:error"}, {200, std::string("\0", 1)}},
     -1,
     "+APN:error",
     {"ACK->+APN:error\r\n"},
     0},
    {"OK amid noise: logged and cut from OK to its line feed",
     "AT$DFI=0#\r\n",
     {{100, "\r\nOK\r\nxyz"}},
     0,
     "\r\nOK\r\n",
     {"ACK->OK\r\n\r\n"},
     351},
    {"noise without OK or ERROR, logged as it came",
     "AT$DFI=0#\r\n",
     {{100, "xyz\r\n"}},
     0,
     "xyz\r\n",
     {"ACK->xyz\r\n\r\n"},
     351},
    {"control bytes of noise shown escaped",
     "AT$APN?\r\n",
     {{100, "\x1b[2J\x01zz\r\n"}},
     0,
     "\x1b[2J\x01zz\r\n",
     {"ACK->\\x1b[2J\\x01zz\r\n\r\n"},
     351},
    {"a password in a line without its plus is masked",
     "AT$APN?\r\n",
     {{100, "APN:CMNET,user,secret\r\n"}},
     0,
     "APN:CMNET,user,secret\r\n",
     {"ACK->APN:CMNET,user,******\r\n\r\n"},
     351},
    {"a zero first byte shown escaped",
     "AT$DFI=0#\r\n",
     {{100, std::string("\0OK\r\n", 5)}},
     0,
     "",
     {"ACK->\\x00", "\r\n"},
     351},
    {"silent device", "AT$VERSION?\r\n", {}, 0, "", {"设备350毫秒内没有应答", "\r\n"}, 360},
    {"reply after the wait comes too late",
     "AT$VERSION?\r\n",
     {{365, "OK\r\n"}},
     0,
     "",
     {"设备350毫秒内没有应答", "\r\n"},
     360},
    {"stalled '+' line times out",
     "AT$UART?\r\n",
     {{100, "+UART:9600"}},
     -1,
     "timeout",
     {"ACK->timeout\r\n"},
     351 + 100 * 10},
    {"'+' line completed on the last poll of the budget",
     "AT$UART?\r\n",
     {{100, "+UART:9600"}, {1341, "\r\n"}},
     0,
     "+UART:9600\r\n",
     {"ACK->+UART:9600\r\n\r\n"},
     1342},
    {"zero byte ends a '+' line",
     "AT$UART?\r\n",
     {{100, "+AB"}, {200, std::string("\0", 1)}},
     0,
     "+AB",
     {"ACK->+AB\r\n"},
     0},
    {"'+' line of 99 characters and its line feed",
     "AT$UART?\r\n",
     {{100, "+" + Repeat('A', 97) + "\r\n"}},
     0,
     "+" + Repeat('A', 97) + "\r\n",
     {"ACK->+" + Repeat('A', 97) + "\r\n\r\n"},
     351},
    {"'+' line longer than its area fails",
     "AT$UART?\r\n",
     {{100, kLongPlusLine}},
     -1,
     kLongPlusLine.substr(0, 127),
     {"ACK->" + kLongPlusLine.substr(0, 122) + "\r\n"},
     351},
    {"reply longer than the area is cut",
     "AT$DFI=0#\r\n",
     {{100, "OK" + Repeat('x', 298)}},
     0,
     "OK" + Repeat('x', 125),
     {"ACK->OK" + Repeat('x', 120) + "\r\n"},
     351},
};

TEST(Transaction, RepliesResultsAndLog) {
    for (const TransactionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        DeviceRig rig;
        rig.line->Arrive(c.arrivals);
        auto reply = MakeReplyArea();
        // Filling the area with 'z' makes a missing terminator or a stray write show up in the
        // string compared below.
        std::memset(reply.get(), 'z', CDtuDevice::kReplySize);

        EXPECT_EQ(rig.device.SendCommand(c.command.c_str(), reply.get()).ok(), c.result == 0);

        EXPECT_EQ(std::string(reply.get()), c.reply);
        // The log opens with CMD-> and the command, then the reply lines of the case.
        std::vector<std::string> expectedLog = {"CMD->" + c.command.substr(0, c.command.size() - 2) + "\r\n"};
        expectedLog.insert(expectedLog.end(), c.replyLog.begin(), c.replyLog.end());
        EXPECT_EQ(rig.log, expectedLog);
        EXPECT_EQ(rig.line->written, c.command);
        if (c.durationMs != 0) {
            EXPECT_EQ(rig.clock.now, c.durationMs);
        }
        EXPECT_TRUE(rig.boxes.Texts().empty());
    }
}

TEST(Transaction, PurgesReceivedThenUnsentBeforeWriting) {
    DeviceRig rig;
    // Drops events recorded before the command, so only its own purges and write are compared.
    rig.line->events.clear();
    char reply[CDtuDevice::kReplySize];
    static_cast<void>(rig.device.SendCommand("AT$VERSION?\r\n", reply));
    EXPECT_EQ(rig.line->events, (std::vector<std::string>{"purge rx", "purge tx", "write"}));
}

TEST(Transaction, BytesAfterTheLineAreLeftForTheNextPurge) {
    DeviceRig rig;
    rig.line->Arrive(100, "+VERSION:2.2\r\n");
    rig.line->Arrive(355, "OK\r\n");
    char reply[CDtuDevice::kReplySize];
    ASSERT_TRUE(rig.device.SendCommand("AT$VERSION?\r\n", reply).ok());
    EXPECT_STREQ(reply, "+VERSION:2.2\r\n");

    // The OK that came at 355, after the first window, still waits; the second command purges it
    // and, hearing nothing new, gets an empty reply.
    rig.clock.now = 400;  // the OK has arrived and waits
    EXPECT_TRUE(rig.device.SendCommand("AT$VERSION?\r\n", reply).ok());
    EXPECT_STREQ(reply, "");
}

// A query answered after the wait: its answer, arriving while the next
// command waits for a quiet line, is discarded, never taken for the next one's.
TEST(Transaction, LateAnswerIsDiscardedBeforeTheNextCommand) {
    DeviceRig rig;
    char reply[CDtuDevice::kReplySize];
    ASSERT_TRUE(rig.device.SendCommand("AT$DFI?\r\n", reply).ok());
    EXPECT_STREQ(reply, "");

    const uint64_t first = rig.clock.now;
    // The late +DFI arrives while the second command waits for quiet; the line is quiet 500 ms
    // later, the command goes out, and +APN at first + 590 falls inside its window.
    rig.line->Arrive(first + 40, "+DFI:100\r\n");
    rig.line->Arrive(first + 40 + 500 + 50, "+APN:CMNET,,\r\n");  // after a quiet half second
    ASSERT_TRUE(rig.device.SendCommand("AT$APN?\r\n", reply).ok());
    EXPECT_STREQ(reply, "+APN:CMNET,,\r\n");
    EXPECT_EQ(rig.line->written, "AT$DFI?\r\nAT$APN?\r\n");
    EXPECT_EQ(rig.log, (std::vector<std::string>{"CMD->AT$DFI?\r\n", "设备350毫秒内没有应答", "\r\n",
                                                 "CMD->AT$APN?\r\n", "ACK->+APN:CMNET,,\r\n\r\n"}))
        << "the discarded bytes are not logged";
}

// A line that never goes quiet holds the next command back two seconds at most.
TEST(Transaction, WaitForAQuietLineEndsAfterTwoSeconds) {
    DeviceRig rig;
    char reply[CDtuDevice::kReplySize];
    ASSERT_TRUE(rig.device.SendCommand("AT$DFI?\r\n", reply).ok());
    const uint64_t first = rig.clock.now;
    for (uint64_t t = first + 100; t < first + 5000; t += 100) rig.line->Arrive(t, "~");
    rig.line->events.clear();
    static_cast<void>(rig.device.SendCommand("AT$APN?\r\n", reply));
    const auto write = std::find(rig.line->events.begin(), rig.line->events.end(), "write");
    ASSERT_NE(write, rig.line->events.end());
    // Bytes every 100 ms never let the line go quiet, so it gives up after 2000 ms, then waits the
    // 350 ms window; the upper bound allows one extra 10 ms poll at each step.
    EXPECT_GE(rig.clock.now - first, 2000u + 350u);
    EXPECT_LE(rig.clock.now - first, 2000u + 10u + 351u + 10u);
}

TEST(Transaction, OverlongRepliesLeaveTheRestQueued) {
    DeviceRig rig;
    rig.line->Arrive(100, "OK" + Repeat('x', 298));
    auto reply = MakeReplyArea();
    static_cast<void>(rig.device.SendCommand("AT$DFI=0#\r\n", reply.get()));
    // No read asks for more than the 127 bytes the area holds, so 300 - 127 = 173 stay queued.
    EXPECT_EQ(rig.line->maxReadRequest, CDtuDevice::kReplySize - 1);
    EXPECT_EQ(rig.device.InputWaiting(), 300u - 127u);
}

TEST(Transaction, EndlessPlusLineStillEnds) {
    DeviceRig rig;
    rig.line->Arrive(100, "+");
    for (uint64_t t = 105; t < 5000; t += 5) rig.line->Arrive(t, "A");
    auto reply = MakeReplyArea();
    // A '+' line that grows every 5 ms still fails within two seconds and never fills past the
    // area.
    EXPECT_FALSE(rig.device.SendCommand("AT$UART?\r\n", reply.get()).ok());
    EXPECT_LT(rig.clock.now, 2000u);
    EXPECT_LE(std::strlen(reply.get()), CDtuDevice::kReplySize - 1);
}

TEST(Transaction, ShortCommandSendsNothing) {
    for (const char* command : {"", "A"}) {
        SCOPED_TRACE(command);
        DeviceRig rig;
        rig.line->events.clear();
        char reply[CDtuDevice::kReplySize];
        // Commands under two bytes fail before any purge, write, log line or wait.
        EXPECT_FALSE(rig.device.SendCommand(command, reply).ok());
        EXPECT_TRUE(rig.log.empty());
        EXPECT_TRUE(rig.line->events.empty());
        EXPECT_EQ(rig.clock.now, 0u);
    }
}

TEST(Transaction, NoReplyAreaMeansNoWait) {
    DeviceRig rig;
    rig.line->Arrive(100, "OK\r\n");
    // With no reply area the command is written and logged, and nothing is read or waited for.
    EXPECT_TRUE(rig.device.SendCommand("AT$DFI=0#\r\n", nullptr).ok());
    EXPECT_EQ(rig.clock.now, 0u);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"CMD->AT$DFI=0#\r\n"}));
}

TEST(Transaction, ClosedPortShowsOneBoxAndGivesAnEmptyReply) {
    DeviceRig rig(0);
    char reply[CDtuDevice::kReplySize];
    // A closed port still succeeds, with one box, the CMD-> line and an empty reply.
    EXPECT_TRUE(rig.device.SendCommand("AT$VERSION?\r\n", reply).ok());
    EXPECT_STREQ(reply, "");
    EXPECT_EQ(rig.boxes.Texts(), (std::vector<std::string>{"错误|串口没有打开"}));
    EXPECT_EQ(rig.log, (std::vector<std::string>{"CMD->AT$VERSION?\r\n"}));
}

// A command the line did not take whole (a write time-out) is no command
// sent: it fails at once, says so, and no answer is waited for or taken.
TEST(Transaction, CommandNotWrittenWholeFailsWithoutWaiting) {
    const std::string command = "AT$HBTIME=120#\r\n";
    // Nothing, 5 bytes, and all but the last of the 16-byte command taken: each fails with
    // kPartlySent and the count shown in the log.
    for (const size_t taken : {size_t{0}, size_t{5}, command.size() - 1}) {
        SCOPED_TRACE(taken);
        DeviceRig rig;
        rig.line->HoldWritesAfter(taken);
        rig.line->Arrive(100, "OK\r\n");
        auto reply = MakeReplyArea();
        std::memset(reply.get(), 'z', CDtuDevice::kReplySize);

        const Result result = rig.device.SendCommand(command.c_str(), reply.get());
        EXPECT_EQ(result.status(), Status::kPartlySent);
        EXPECT_EQ(rig.line->written, command.substr(0, taken));
        EXPECT_STREQ(reply.get(), "");
        EXPECT_EQ(rig.log, (std::vector<std::string>{"CMD->AT$HBTIME=120#\r\n",
                                                     "命令未完整发出(已发出" + std::to_string(taken) +
                                                         "/16字节,写入超时),未等待应答",
                                                     "\r\n"}));
        EXPECT_LT(rig.clock.now, 100u) << "no reply awaited";
    }
}

TEST(Transaction, RestartSendsWithoutWaitingForAnAnswer) {
    DeviceRig rig;
    rig.line->Arrive(100, "OK\r\n");
    rig.line->events.clear();
    EXPECT_TRUE(rig.device.RestartDevice().ok());
    EXPECT_EQ(rig.line->written, "AT$RESTART=1#\r\n");
    EXPECT_EQ(rig.log, (std::vector<std::string>{"CMD->AT$RESTART=1#\r\n"}));
    EXPECT_EQ(rig.clock.now, 1000u);
    // No answer is read: the device pauses 1000 ms, then purges received bytes, so the OK that
    // came at 100 is gone.
    EXPECT_EQ(rig.line->events, (std::vector<std::string>{"purge rx", "purge tx", "write", "purge rx"}));
    EXPECT_EQ(rig.device.InputWaiting(), 0u);
}

TEST(Transaction, RestartNotWrittenWholeFailsAndWaitsForNothing) {
    DeviceRig rig;
    rig.line->HoldWritesAfter(3);
    EXPECT_EQ(rig.device.RestartDevice().status(), Status::kPartlySent);
    EXPECT_EQ(rig.line->written, "AT$");
    EXPECT_EQ(rig.clock.now, 0u) << "no restart to wait for";
}

TEST(Transaction, LongCommandLineIsCutInTheLogButSentWhole) {
    DeviceRig rig;
    const std::string command = "AT$SERVER2=" + Repeat('h', 200) + ",5000#\r\n";
    char reply[CDtuDevice::kReplySize];
    static_cast<void>(rig.device.SendCommand(command.c_str(), reply));
    EXPECT_EQ(rig.line->written, command);
    ASSERT_FALSE(rig.log.empty());
    // The log line is cut to 127 characters, CMD-> included, then ended with CR LF, while the line
    // gets the whole command.
    EXPECT_EQ(rig.log[0], ("CMD->" + command).substr(0, 127) + "\r\n");
}

}  // namespace
