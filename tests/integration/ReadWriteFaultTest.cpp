// Reads and writes that retry their first command or end early, against a
// factory-fresh simulated DTU with one fault mode each: the exact lines the
// device received, the outcome, the one error line, and what the block holds.

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/FixedText.h"
#include "tests/integration/ReadWriteBlockText.h"
#include "tests/integration/ReadWriteRig.h"

namespace {

// What each query of a factory-fresh device puts into the block, in the order
// of a complete read (work mode 0: no "AT$PHNO?"; no collection commands).
struct GroupAnswer {
    const char* query;
    void (*fill)(DtuParams&);
};

const GroupAnswer kFactoryRead[] = {
    {"AT$UART?",
     [](DtuParams& p) {
         CopyText(p.uartBaud, "9600");
         CopyText(p.uartDataBits, "8");
         CopyText(p.uartParity, "NONE");
         CopyText(p.uartStopBits, "1");
         CopyText(p.uartFlowControl, "OFF");
     }},
    {"AT$DFI?", [](DtuParams& p) { CopyText(p.packetInterval, "100"); }},
    {"AT$APN?", [](DtuParams& p) { CopyText(p.apn, "CMNET"); }},
    {"AT$WKPH?", [](DtuParams& p) { CopyText(p.smsAuthNumbers[0], "13812345678"); }},
    {"AT$PSWDAUTH?", [](DtuParams& p) { p.smsAuthEnabled = '0'; }},
    {"AT$DTUID?",
     [](DtuParams& p) {
         CopyText(p.dtuId, "00000000001");
         p.dtuIdHex = '0';
     }},
    {"AT$DBGMODE?", [](DtuParams& p) { CopyText(p.debugMode, "OFF"); }},
    {"AT$HBTIME?", [](DtuParams& p) { CopyText(p.heartbeatInterval, "300"); }},
    {"AT$HBHEAD?",
     [](DtuParams& p) {
         CopyText(p.heartbeatContent, "@@");
         p.heartbeatHex = '0';
     }},
    {"AT$REDIALGAP?", [](DtuParams& p) { CopyText(p.reconnectInterval, "8"); }},
    {"AT$WKMODE?", [](DtuParams& p) { CopyText(p.workMode, "NONE"); }},
    {"AT$MDBCOLL?",
     [](DtuParams& p) {
         CopyText(p.collectInterval, "2");
         CopyText(p.reportInterval, "60");
     }},
    {"AT$SERVER1?",
     [](DtuParams& p) {
         CopyText(p.channelProtocol, "TCP");
         CopyText(p.channel1Address, "192.168.1.1");
         CopyText(p.channel1Port, "6000");
     }},
    // Channels 2 to 5 are off: they leave their entries at zero.
    {"AT$SERVER2?", [](DtuParams&) {}},
    {"AT$SERVER3?", [](DtuParams&) {}},
    {"AT$SERVER4?", [](DtuParams&) {}},
    {"AT$SERVER5?", [](DtuParams&) {}},
};
constexpr size_t kAllGroups = std::size(kFactoryRead);
constexpr size_t kGroupsBeforeCollectCmds = 12;  // "AT$UART?" to "AT$MDBCOLL?"

std::vector<std::string> FactoryQueries(size_t from, size_t to) {
    std::vector<std::string> queries;
    for (size_t i = from; i < to; ++i) queries.push_back(kFactoryRead[i].query);
    return queries;
}

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A block as the first `groups` answers of a factory-fresh device leave it.
void FillFactoryRead(DtuParams& p, size_t groups) {
    ClearParams(p);
    for (size_t i = 0; i < groups; ++i) kFactoryRead[i].fill(p);
}

std::vector<std::string> DefaultWrite(size_t count) {
    return {kDefaultBlockWrite.begin(), kDefaultBlockWrite.begin() + static_cast<std::ptrdiff_t>(count)};
}

std::vector<std::string> Repeated(const std::string& line, size_t times) {
    return std::vector<std::string>(times, line);
}

constexpr char kUartNotAccepted[] = "错误[002]:参数写入失败...";
constexpr char kBadCollectAnswer[] = "错误[003]:采集指令读取失败...";
constexpr char kDeviceGone[] = "错误[005]:串口连接已断开...";
constexpr size_t kRetriesUntilFailure = 5;

constexpr char kReadFailed[] = "错误[001]:参数读取失败...";
constexpr char kValuesKept[] = "读取未完成,页面和已有参数保持不变";

// Checks that `errorLines` are the error lines of the run, each said once.
void ExpectErrorLines(const LinkRig& link, const std::vector<std::string>& errorLines,
                      const std::string& label) {
    EXPECT_EQ(link.LogCount("错误["), errorLines.size()) << label << "\n" << link.LogText();
    for (const std::string& line : errorLines)
        EXPECT_EQ(link.LogCount(line), 1u) << label << ": " << line << "\n" << link.LogText();
}

// --- reads ---------------------------------------------------------------

// A read that does not complete leaves the block as it was.
struct ReadCase {
    const char* name;
    std::vector<std::string> options;
    SimStore store;
    Status outcome;
    std::vector<std::string> received;
    std::vector<std::string> errorLines;
};

std::vector<ReadCase> ReadCases() {
    constexpr size_t kThroughDtuId = 6;  // "AT$UART?" to "AT$DTUID?"
    const SimStore threeCollectCmds = {
        {"MDBCMD1", "0103000A0014,0,ABC"},
        {"MDBCMD2", "0203000B0001,0,DEF"},
        {"MDBCMD3", "0303000C0002,1,A1"},
    };
    return {
        {"UartAnsweredFromTheThirdQuery",
         {"--answer-from", "UART:3"},
         {},
         Status::kOk,
         Join({Repeated("AT$UART?", 2), FactoryQueries(0, kAllGroups), {kCustomLine}}),
         {}},
        {"NoUartInFiveAnswers",
         {"--answer-from", "UART:6"},
         {},
         Status::kNoAnswer,
         Repeated("AT$UART?", kRetriesUntilFailure),
         {kReadFailed}},
        {"TransactionFailsAtTheDtuId",
         {"--error", "DTUID"},
         {},
         Status::kFailed,
         FactoryQueries(0, kThroughDtuId),
         {kReadFailed}},
        {"MalformedSecondCollectCmd",
         {"--bad-mdbcmd", "2"},
         threeCollectCmds,
         Status::kNoAnswer,
         Join({FactoryQueries(0, kGroupsBeforeCollectCmds), {"AT$READMDBCMD=1#", "AT$READMDBCMD=2#"}}),
         {kBadCollectAnswer, kReadFailed}},
        {"UnpluggedAfterTheThirdAnswer",
         {"--unplug-after", "3"},
         {},
         Status::kDeviceGone,
         FactoryQueries(0, 3),
         {kDeviceGone, kReadFailed}},
        // "OK" is no answer to a query: the APN is not read as empty.
        {"QueryAnsweredWithoutItsLine",
         {"--answer-from", "APN:2"},
         {},
         Status::kNoAnswer,
         FactoryQueries(0, 3),
         {kReadFailed}},
        // Its answer comes after the wait: taken for the next query's, it
        // would put the packet interval into the access point.
        {"LateAnswer",
         {"--late-answer", "DFI:400"},
         {},
         Status::kNoAnswer,
         FactoryQueries(0, 2),
         {kReadFailed}},
    };
}

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadFaults : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadFaults, RetriesOrStopsAndSaysWhy) {
    const ReadCase& c = GetParam();
    ReadWriteRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.Start(c.options, c.store)) << c.name;
    rig.TickCustomLine();
    // A block that differs from anything a read gives, to see what the read leaves alone.
    ClearParams(rig.Block());
    ApplyParamDefaults(rig.Block());
    CopyText(rig.Block().dtuId, "BEFORE THE READ");
    DtuParams before;
    std::memcpy(&before, &rig.Block(), sizeof before);

    EXPECT_EQ(rig.Read(), c.outcome) << c.name << "\n" << rig.link.LogText();
    EXPECT_EQ(rig.Received(c.received), c.received) << c.name;
    ExpectErrorLines(rig.link, c.errorLines, c.name);

    if (c.outcome == Status::kOk) {
        DtuParams expected;
        FillFactoryRead(expected, kAllGroups);
        ExpectSameBlock(expected, rig.Block(), c.name);
    } else {
        EXPECT_EQ(rig.link.LogCount(kValuesKept), 1u) << c.name << "\n" << rig.link.LogText();
        ExpectSameBlock(before, rig.Block(), c.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadFaults, ::testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- writes --------------------------------------------------------------

struct WriteCase {
    const char* name;
    std::vector<std::string> options;
    Status outcome;
    std::vector<std::string> received;
    std::vector<std::string> errorLines;
};

std::vector<WriteCase> WriteCases() {
    constexpr size_t kThroughHeartbeatTime = 8;  // "AT$UART=" to "AT$HBTIME="
    return {
        {"OkFromTheSecondUartCommand",
         {"--answer-from", "UART:2"},
         Status::kOk,
         Join({{kDefaultBlockWrite.front()}, kDefaultBlockWrite, {kCustomLine}}),
         {}},
        {"NoOkInFiveAnswers",
         {"--answer-from", "UART:6"},
         Status::kRefused,
         Repeated(kDefaultBlockWrite.front(), kRetriesUntilFailure),
         {kUartNotAccepted}},
        {"RefusedHeartbeatTime",
         {"--error", "HBTIME"},
         Status::kFailed,
         DefaultWrite(kThroughHeartbeatTime),
         {"错误[002]:设备拒绝了设置" + kDefaultBlockWrite[kThroughHeartbeatTime - 1] +
          ",写入已停止:其余设置未发送,设备未重启..."}},
        {"UnpluggedAfterTheFifthAnswer",
         {"--unplug-after", "5"},
         Status::kDeviceGone,
         DefaultWrite(5),
         {kDeviceGone}},
        // Every answer comes after the wait: none is credited to the command
        // after it, so the serial settings are never taken.
        {"EveryAnswerLate",
         {"--late", "400"},
         Status::kRefused,
         Repeated(kDefaultBlockWrite.front(), kRetriesUntilFailure),
         {kUartNotAccepted}},
        // The late "OK" of the heartbeat time is not the heartbeat content's.
        {"OneAnswerLate",
         {"--late-answer", "HBTIME:400"},
         Status::kNoAnswer,
         Join({kDefaultBlockWrite, {kCustomLine}}),
         {"错误[002]:设备未接受设置" + kDefaultBlockWrite[kThroughHeartbeatTime - 1]}},
    };
}

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class WriteFaults : public ::testing::TestWithParam<WriteCase> {};

// The defaults block has no data channel, so no `enabled` flag changes either:
// the block stays as it was in every case.
TEST_P(WriteFaults, RetriesOrStopsAndSaysWhy) {
    const WriteCase& c = GetParam();
    ReadWriteRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.Start(c.options)) << c.name;
    rig.TickCustomLine();
    ClearParams(rig.Block());
    ApplyParamDefaults(rig.Block());
    DtuParams before;
    std::memcpy(&before, &rig.Block(), sizeof before);

    EXPECT_EQ(rig.Write(), c.outcome) << c.name << "\n" << rig.link.LogText();
    EXPECT_EQ(rig.Received(c.received), c.received) << c.name;
    ExpectErrorLines(rig.link, c.errorLines, c.name);
    ExpectSameBlock(before, rig.Block(), c.name);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteFaults, ::testing::ValuesIn(WriteCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
