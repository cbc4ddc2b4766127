/*
 * Drives the parameter reader against a scripted device in DtuRig. Each test registers a reply per
 * command, runs ReadDeviceParams, and then checks the recorded commands, the block compared as
 * BlockText, and the log. Reads start from UsedBlock(), so every failure case can expect that
 * block unchanged, which shows no partial result reached it. A completed read queries each group
 * in a fixed order and asks for as many collection entries as the count allows, at most sixteen.
 * It then sends the page notice and the ticked custom line, which appear in the trace like
 * commands.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "params/ParamTransfer.h"
#include "platform/FixedText.h"
#include "tests/params/BlockText.h"
#include "tests/params/DtuRig.h"
#include "tests/params/ParamBlocks.h"

namespace {

using Answers = std::map<std::string, std::string>;

// Raw non-ASCII bytes used as entry 2's preamble, checked to reach the block unchanged.
constexpr char kPreambleGbk[] = "\xCE\xC2\xB6\xC8";  // "温度"

// A device whose every group differs from the defaults.
Answers FullDevice() {
    // The WKPH reply fills slots 1, 2 and 5. MDBCOLL's third field, 3, is the entry count. Entry 3
    // has no preamble field, and SERVER5 carries flag 0 with empty fields.
    return {
        {"AT$UART?", "+UART:115200,7,2,2,1\r\n"},
        {"AT$DFI?", "+DFI:250\r\n"},
        {"AT$APN?", "+APN:UNINET,user1,secret\r\n"},
        {"AT$WKPH?", "+WKPH:13900000001,13900000002,,,13900000005\r\n"},
        {"AT$PSWDAUTH?", "+PSWDAUTH:1,123456\r\n"},
        {"AT$DTUID?", "+DTUID:ABCDEF,1\r\n"},
        {"AT$DBGMODE?", "+DBGMODE:1\r\n"},
        {"AT$HBTIME?", "+HBTIME:120\r\n"},
        {"AT$HBHEAD?", std::string("+HBHEAD:") + kHeartbeatGbk + ",0\r\n"},
        {"AT$REDIALGAP?", "+REDIALGAP:30\r\n"},
        {"AT$WKMODE?", "+WKMODE:3\r\n"},
        {"AT$PHNO?", "+PHNO:13700000000\r\n"},
        {"AT$MDBCOLL?", "+MDBCOLL:5,120,3\r\n"},
        {"AT$READMDBCMD=1#", "+READMDBCMD:1,0103000A0014,0,ABC\r\n"},
        {"AT$READMDBCMD=2#", std::string("+READMDBCMD:2,FF10FFFF0100,0,") + kPreambleGbk + "\r\n"},
        {"AT$READMDBCMD=3#", "+READMDBCMD:3,0701ABCD0001,1\r\n"},
        {"AT$SERVER1?", "+SERVER1:UDP,example.org,7000\r\n"},
        {"AT$SERVER2?", "+SERVER2:1,10.0.0.2,7002\r\n"},
        {"AT$SERVER3?", "+SERVER3:0,10.0.0.3,7003\r\n"},
        {"AT$SERVER4?", "+SERVER4:1,host4.example.org,7004\r\n"},
        {"AT$SERVER5?", "+SERVER5:0,,\r\n"},
    };
}

// Work mode 3 is why AT$PHNO? is asked, and count 3 is why three entry queries follow. The last
// two items are the page notice and the custom line sent after a completed read.
const std::vector<std::string> kFullReadCommands = {
    "AT$UART?",
    "AT$DFI?",
    "AT$APN?",
    "AT$WKPH?",
    "AT$PSWDAUTH?",
    "AT$DTUID?",
    "AT$DBGMODE?",
    "AT$HBTIME?",
    "AT$HBHEAD?",
    "AT$REDIALGAP?",
    "AT$WKMODE?",
    "AT$PHNO?",
    "AT$MDBCOLL?",
    "AT$READMDBCMD=1#",
    "AT$READMDBCMD=2#",
    "AT$READMDBCMD=3#",
    "AT$SERVER1?",
    "AT$SERVER2?",
    "AT$SERVER3?",
    "AT$SERVER4?",
    "AT$SERVER5?",
    RecordingPages::kParamSetRead,
    RecordingPages::kCustomLine,
};

// The block FullDevice() reads into.
DtuParams FullDeviceBlock() {
    DtuParams p = NonDefaultBlock();
    CopyText(p.uartFlowControl, "OFF");
    // These are slots 2 and 5 of the WKPH reply.
    CopyText(p.smsAuthNumbers[1], "13900000002");
    CopyText(p.smsAuthNumbers[4], "13900000005");
    p.collectCount = 3;
    // The columns are address, function, register, count, preamble and type, decoded from hex.
    // FF10FFFF0100 gives 255, 16, 65535 and 256, and a function below 10 keeps two digits, as in
    // 03.
    const char* cmds[3][6] = {{"1", "03", "10", "20", "ABC", "0"},
                              {"255", "16", "65535", "256", kPreambleGbk, "0"},
                              {"7", "01", "43981", "1", "", "1"}};
    // SetCollectCmd takes type before preamble, hence the swapped last two columns.
    for (int i = 0; i < 3; ++i)
        SetCollectCmd(p.collectCmds[i], cmds[i][0], cmds[i][1], cmds[i][2], cmds[i][3], cmds[i][5],
                      cmds[i][4]);
    // Only SERVER2 and SERVER4 carry flag 1, and they land in slots 0 and 2.
    p.channels[0] = DataChannel{1, "10.0.0.2", "7002"};
    p.channels[2] = DataChannel{1, "host4.example.org", "7004"};
    return p;
}

// A block that was in use before the read: defaults and an old command.
DtuParams UsedBlock() {
    DtuParams p{};
    ApplyParamDefaults(p);
    // These are leftovers a completed read must replace: a count of 6, a sixth entry with a
    // preamble, and an enabled channel.
    p.collectCount = 6;
    CopyText(p.collectCmds[5].preamble, "old");
    p.channels[1] = DataChannel{1, "old.example.org", "1"};
    return p;
}

class ReadParamsTest : public ::testing::Test {
protected:
    // Runs a read against `answers` starting from UsedBlock().
    Status Read(const Answers& answers) {
        for (const auto& [command, reply] : answers) rig.dtu->Answer(command, reply);
        rig.params = UsedBlock();
        // kTickedLines makes the reader send the ticked custom line once the read completes.
        return ReadDeviceParams(rig.Device(), RecordingPages::kTickedLines).status();
    }
    std::vector<std::string>& Commands() { return rig.Commands(); }

    DtuRig rig;
};

TEST_F(ReadParamsTest, FullReadQueriesEveryGroupInOrderAndFillsTheBlock) {
    EXPECT_EQ(Read(FullDevice()), Status::kOk);
    EXPECT_EQ(Commands(), kFullReadCommands);
    EXPECT_EQ(BlockText(rig.params), BlockText(FullDeviceBlock()));
    EXPECT_EQ(rig.log.find("错误"), std::string::npos) << rig.log;
}

TEST_F(ReadParamsTest, WaitsBeforeTheFirstQuery) {
    rig.dtu->onCommand = [&](const std::string& command) {
        if (command == "AT$UART?") {
            // The rig's clock must already read at least 200 when the first query arrives.
            EXPECT_GE(rig.clock.now, 200u);
        }
    };
    Read(FullDevice());
    EXPECT_EQ(rig.dtu->Count("AT$UART?"), 1u);
}

// Whether a page shows the new set is the window's to decide (PageFramework).
TEST_F(ReadParamsTest, ACompletedReadSaysSoOnceThenSendsTheTickedLines) {
    EXPECT_EQ(Read(FullDevice()), Status::kOk);
    // The notice and the custom line each appear exactly once in the recorded commands.
    EXPECT_EQ(rig.dtu->Count(RecordingPages::kParamSetRead), 1u);
    EXPECT_EQ(rig.dtu->Count(RecordingPages::kCustomLine), 1u);
}

TEST_F(ReadParamsTest, UartQueryRepeatedUntilAnswered) {
    // The device gives silence, then a line not starting with +UART, then a real answer, and only
    // the third counts.
    rig.dtu->AnswerInTurn("AT$UART?", {"", "garbage\r\n", "+UART:9600,8,0,1,0\r\n"});
    Answers answers = FullDevice();
    // Removed so Read registers no fixed UART reply beside the in-turn replies.
    answers.erase("AT$UART?");
    EXPECT_EQ(Read(answers), Status::kOk);
    EXPECT_EQ(rig.dtu->Count("AT$UART?"), 3u);
    // Positions 0 to 2 are the three UART tries, so DFI follows immediately.
    EXPECT_EQ(Commands().at(3), "AT$DFI?");
    EXPECT_EQ(FieldText(rig.params.uartBaud), "9600");
}

TEST_F(ReadParamsTest, FiveQueriesWithoutUartEndTheReadWithError001) {
    Answers answers = FullDevice();
    // +UARX is not the query's own prefix, so every try counts as unanswered.
    answers["AT$UART?"] = "+UARX:9600,8,0,1,0\r\n";
    const Status outcome = Read(answers);
    EXPECT_EQ(outcome, Status::kNoAnswer);
    // After five tries the read stops with nothing further sent.
    EXPECT_EQ(Commands(), std::vector<std::string>(5, "AT$UART?"));
    EXPECT_NE(rig.log.find("错误[001]:参数读取失败...\n\r\n"), std::string::npos) << rig.log;
    EXPECT_EQ(BlockText(rig.params), BlockText(UsedBlock())) << "block unchanged";
}

TEST_F(ReadParamsTest, FailedFirstTransactionLeavesTheBlock) {
    Answers answers = FullDevice();
    // An ERROR reply ends the read at once with kFailed. A garbage line, by contrast, is retried.
    answers["AT$UART?"] = "ERROR,1\r\n";
    const Status outcome = Read(answers);
    EXPECT_EQ(outcome, Status::kFailed);
    EXPECT_EQ(Commands(), std::vector<std::string>{"AT$UART?"});
    EXPECT_EQ(BlockText(rig.params), BlockText(UsedBlock()));
}

constexpr char kReadFailedLine[] = "错误[001]:参数读取失败...\n\r\n";

// Nothing read so far reaches the block: a write after it would send the
// fields never read as empty.
TEST_F(ReadParamsTest, FailedTransactionInTheMiddleLeavesTheBlock) {
    Answers answers = FullDevice();
    // HBTIME? is the eighth query, so the trace stops after the first eight entries of the full
    // sequence.
    answers["AT$HBTIME?"] = "ERROR,3\r\n";
    const Status outcome = Read(answers);
    EXPECT_EQ(outcome, Status::kFailed);
    EXPECT_EQ(Commands(), std::vector<std::string>(kFullReadCommands.begin(), kFullReadCommands.begin() + 8))
        << "no collection page refresh, no custom commands";
    EXPECT_EQ(BlockText(rig.params), BlockText(UsedBlock()));
    EXPECT_NE(rig.log.find(kReadFailedLine), std::string::npos) << rig.log;
}

// Only the query's own '+' line answers it: nothing in time, "OK", another
// query's line (a late one) end the read, and the block stays as it was.
TEST_F(ReadParamsTest, QueryWithoutItsOwnAnswerEndsTheRead) {
    const struct {
        const char* query;
        const char* reply;
    } cases[] = {
        {"AT$APN?", ""},
        {"AT$APN?", "OK\r\n"},
        {"AT$APN?", "+DFI:250\r\n"},
        {"AT$WKMODE?", "+REDIALGAP:30\r\n"},
        {"AT$READMDBCMD=2#", ""},
        {"AT$READMDBCMD=2#", "+MDBCOLL:5,120,3\r\n"},
        {"AT$SERVER5?", "+SERVER4:1,host4.example.org,7004\r\n"},
    };
    for (const auto& c : cases) {
        DtuRig fresh;
        for (const auto& [command, answer] : FullDevice()) fresh.dtu->Answer(command, answer);
        // Registered after the normal replies, so this reply is the one the query gets.
        fresh.dtu->Answer(c.query, c.reply);
        fresh.params = UsedBlock();
        const std::string label = std::string(c.query) + " / " + c.reply;
        EXPECT_EQ(ReadDeviceParams(fresh.Device(), RecordingPages::kTickedLines).status(), Status::kNoAnswer)
            << label;
        // The failing query is the last command, and no later group is asked.
        EXPECT_EQ(fresh.Commands().back(), c.query) << label << ": nothing after it";
        EXPECT_EQ(BlockText(fresh.params), BlockText(UsedBlock())) << label;
        EXPECT_NE(fresh.log.find(kReadFailedLine), std::string::npos) << label << fresh.log;
    }
}

// A line of the query's name alone is its answer with the fields empty.
TEST_F(ReadParamsTest, AnswerWithoutColonLeavesItsFieldsEmpty) {
    // Capture-free lambdas convert to this function pointer. Each clears, in the expected block,
    // the fields that answer leaves empty.
    const struct {
        const char* query;
        const char* reply;
        void (*emptied)(DtuParams& block);  // the fields the answer leaves empty
    } cases[] = {
        {"AT$HBTIME?", "+HBTIME\r\n", [](DtuParams& p) { CopyText(p.heartbeatInterval, ""); }},
        {"AT$HBTIME?", "+HBTIME\n", [](DtuParams& p) { CopyText(p.heartbeatInterval, ""); }},
        {"AT$APN?", "+APN\r\n",
         [](DtuParams& p) {
             CopyText(p.apn, "");
             CopyText(p.apnUser, "");
             CopyText(p.apnPassword, "");
         }},
        {"AT$SERVER4?", "+SERVER4\r\n", [](DtuParams& p) { p.channels[2] = DataChannel{}; }},
    };
    for (const auto& c : cases) {
        DtuRig fresh;
        for (const auto& [command, answer] : FullDevice()) fresh.dtu->Answer(command, answer);
        fresh.dtu->Answer(c.query, c.reply);
        const std::string label = std::string(c.query) + " / " + c.reply;
        // The read still succeeds and still sends every later query.
        EXPECT_EQ(ReadDeviceParams(fresh.Device(), RecordingPages::kTickedLines).status(), Status::kOk) << label << fresh.log;
        EXPECT_EQ(fresh.Commands(), kFullReadCommands) << label;
        DtuParams expected = FullDeviceBlock();
        c.emptied(expected);
        EXPECT_EQ(BlockText(fresh.params), BlockText(expected)) << label;
    }
}

// What came instead of the answer, or that nothing came, stands between the
// query and the read's failure.
TEST_F(ReadParamsTest, RefusedOrMissingAnswerIsShownBeforeError001) {
    const struct {
        const char* reply;
        std::string shown;
    } cases[] = {
        {"", "设备350毫秒内没有应答\r\n"},
        {"garbage\x07\r\n", "ACK->garbage\\x07\r\n\r\n"},
        {"ERROR\r\n", "ACK->ERROR\r\n\r\n"},
        {"OK\r\n", "ACK->OK\r\n\r\n"},
    };
    // A control byte is logged escaped, so \x07 appears as four characters after the ACK-> prefix.
    // Silence gets a line of its own.
    for (const auto& c : cases) {
        DtuRig fresh;
        for (const auto& [command, answer] : FullDevice()) fresh.dtu->Answer(command, answer);
        fresh.dtu->Answer("AT$APN?", c.reply);
        EXPECT_FALSE(ReadDeviceParams(fresh.Device(), RecordingPages::kTickedLines).ok()) << c.reply;
        // The query, then what came or that nothing did, then error[001] must appear as one
        // contiguous run.
        const std::string expected = "CMD->AT$APN?\r\n" + c.shown + kReadFailedLine;
        EXPECT_NE(fresh.log.find(expected), std::string::npos) << c.reply << "\n" << fresh.log;
    }
}

TEST_F(ReadParamsTest, MalformedCollectionAnswerEndsTheReadWithError003) {
    const char* malformed[] = {
        "+READMDBCMD:2,0103000A001,0,ABC\r\n",     // 11 digits
        "+READMDBCMD:2,01030G0A0014,0,ABC\r\n",    // not hexadecimal
        "+READMDBCMD:222,0103000A0014,0,ABC\r\n",  // first field 15 characters
        "+READMDBCMD:2,0103000A0014,00,ABC\r\n",   // type field 2 characters
        "+READMDBCMD:2\r\n",
    };
    for (const char* reply : malformed) {
        DtuRig fresh;
        for (const auto& [command, answer] : FullDevice()) fresh.dtu->Answer(command, answer);
        fresh.dtu->Answer("AT$READMDBCMD=2#", reply);
        fresh.params = UsedBlock();
        const Status outcome = ReadDeviceParams(fresh.Device(), RecordingPages::kTickedLines).status();
        // A malformed entry answer ends the read with kNoAnswer and logs error[003] before the
        // general read-failed line.
        EXPECT_EQ(outcome, Status::kNoAnswer) << reply;
        EXPECT_NE(fresh.log.find("错误[003]:采集指令读取失败...\n\r\n"), std::string::npos) << reply;
        EXPECT_NE(fresh.log.find(kReadFailedLine), std::string::npos) << reply;
        EXPECT_EQ(fresh.Commands().back(), "AT$READMDBCMD=2#") << reply << ": nothing after it";
        EXPECT_EQ(BlockText(fresh.params), BlockText(UsedBlock())) << reply;
    }
}

TEST_F(ReadParamsTest, CommandCountCutToEightBitsAndNeverBeyondSixteenEntries) {
    // 300 - 256 = 44 and 272 - 256 = 16. 128 becomes -128 as a signed byte, and 99999999999 is
    // 0x174876E7FF, whose low byte FF gives -1. Counts of 17 to 127 keep their value, but at most
    // sixteen entries are queried. Zero, negatives and non-numbers query none.
    const struct {
        const char* count;
        int collectCount;
        size_t queries;
    } cases[] = {
        {"0", 0, 0},     {"", 0, 0},       {"abc", 0, 0},          {"16", 16, 16},
        {"17", 17, 16},  {"127", 127, 16}, {"-1", -1, 0},          {"128", -128, 0},
        {"272", 16, 16}, {"300", 44, 16},  {"99999999999", -1, 0},
    };
    for (const auto& c : cases) {
        DtuRig fresh;
        for (const auto& [command, answer] : FullDevice()) fresh.dtu->Answer(command, answer);
        fresh.dtu->Answer("AT$MDBCOLL?", std::string("+MDBCOLL:5,120,") + c.count + "\r\n");
        // Replies exist up to index 20, so a query past 16 would be answered and counted rather
        // than ending the read.
        for (int i = 1; i <= 20; ++i) {
            const std::string n = std::to_string(i);
            fresh.dtu->Answer("AT$READMDBCMD=" + n + "#",
                              "+READMDBCMD:" + n + ",0103000A0014,0,P" + n + "\r\n");
        }
        EXPECT_EQ(ReadDeviceParams(fresh.Device(), RecordingPages::kTickedLines).status(), Status::kOk)
            << c.count;
        EXPECT_EQ(fresh.params.collectCount, c.collectCount) << c.count;
        size_t queries = 0;
        for (const std::string& command : fresh.Commands()) queries += command.starts_with("AT$READMDBCMD=");
        EXPECT_EQ(queries, c.queries) << c.count;
        if (c.queries > 0) {
            // Entry queries start at position 13, after the thirteen group queries, PHNO included
            // because the work mode is 3.
            EXPECT_EQ(fresh.Commands().at(13 + c.queries - 1),
                      "AT$READMDBCMD=" + std::to_string(c.queries) + "#")
                << c.count << ": the last query";
        }
        // The custom line is still sent last, even when no entries were read.
        EXPECT_EQ(fresh.Commands().back(), RecordingPages::kCustomLine) << c.count;
    }
}

TEST_F(ReadParamsTest, WorkModeCodes) {
    // The codes map to work modes as 0 NONE, 1 HD, 3 SR, 8 RM, 9 YN, 10 RQ and 12 MD. Other codes
    // give an empty mode, an empty field gives NONE, and 03 reads as 3.
    const struct {
        const char* reply;
        const char* workMode;
        bool phoneQueried;
    } cases[] = {
        {"+WKMODE:0\r\n", "NONE", false}, {"+WKMODE:1\r\n", "HD", false}, {"+WKMODE:3\r\n", "SR", true},
        {"+WKMODE:8\r\n", "RM", false},   {"+WKMODE:9\r\n", "YN", false}, {"+WKMODE:10\r\n", "RQ", false},
        {"+WKMODE:12\r\n", "MD", false},  {"+WKMODE:2\r\n", "", false},   {"+WKMODE:5\r\n", "", false},
        {"+WKMODE:11\r\n", "", false},    {"+WKMODE:13\r\n", "", false},  {"+WKMODE:\r\n", "NONE", false},
        {"+WKMODE:03\r\n", "SR", true},
    };
    for (const auto& c : cases) {
        DtuRig fresh;
        for (const auto& [command, answer] : FullDevice()) fresh.dtu->Answer(command, answer);
        fresh.dtu->Answer("AT$WKMODE?", c.reply);
        EXPECT_EQ(ReadDeviceParams(fresh.Device(), RecordingPages::kTickedLines).status(), Status::kOk)
            << c.reply;
        EXPECT_EQ(FieldText(fresh.params.workMode), c.workMode) << c.reply;
        // The phone number is queried and filled only in mode SR. Otherwise it stays empty.
        EXPECT_EQ(fresh.dtu->Count("AT$PHNO?"), c.phoneQueried ? 1u : 0u) << c.reply;
        EXPECT_EQ(FieldText(fresh.params.dtuPhone), c.phoneQueried ? "13700000000" : "") << c.reply;
    }
}

TEST_F(ReadParamsTest, DigitMappingsAndDroppedValues) {
    Answers answers = FullDevice();
    // Parity digit 1 maps to ODD, and the trailing flow digit 1 is dropped.
    answers["AT$UART?"] = "+UART:4800,8,1,1,1\r\n";
    answers["AT$DBGMODE?"] = "+DBGMODE:0\r\n";
    // With authorisation 0, the password in the same answer is discarded.
    answers["AT$PSWDAUTH?"] = "+PSWDAUTH:0,654321\r\n";
    // Flag 2 counts as not enabled, so the address and port are dropped too.
    answers["AT$SERVER2?"] = "+SERVER2:2,10.0.0.2,7002\r\n";
    EXPECT_EQ(Read(answers), Status::kOk);
    EXPECT_EQ(FieldText(rig.params.uartParity), "ODD");
    EXPECT_EQ(FieldText(rig.params.uartFlowControl), "OFF") << "the device's flow field is not taken over";
    EXPECT_EQ(FieldText(rig.params.debugMode), "OFF");
    EXPECT_EQ(rig.params.smsAuthEnabled, '0');
    EXPECT_EQ(FieldText(rig.params.smsPassword), "") << "password dropped with authorisation off";
    EXPECT_EQ(rig.params.channels[0].enabled, 0);
    EXPECT_EQ(FieldText(rig.params.channels[0].address), "") << "a channel not flagged 1 is off";
    EXPECT_EQ(FieldText(rig.params.channels[0].port), "");
}

TEST_F(ReadParamsTest, OverLongValuesAreCutToTheirFields) {
    Answers answers = FullDevice();
    // A 40-character APN keeps its first 31 characters, while user and password are still parsed
    // from their own fields.
    answers["AT$APN?"] = "+APN:" + std::string(40, 'A') + ",user1,secret\r\n";
    // A two-character flag keeps only its first character.
    answers["AT$DTUID?"] = "+DTUID:ABCDEF,10\r\n";
    // An eight-digit password is cut to six.
    answers["AT$PSWDAUTH?"] = "+PSWDAUTH:1,12345678\r\n";
    EXPECT_EQ(Read(answers), Status::kOk);
    EXPECT_EQ(FieldText(rig.params.apn), std::string(31, 'A'));
    EXPECT_EQ(FieldText(rig.params.apnUser), "user1");
    EXPECT_EQ(FieldText(rig.params.apnPassword), "secret");
    EXPECT_EQ(rig.params.dtuIdHex, '1');
    EXPECT_EQ(FieldText(rig.params.heartbeatInterval), "120") << "the flag's neighbour is untouched";
    EXPECT_EQ(FieldText(rig.params.smsPassword), "123456");
    EXPECT_EQ(rig.params.smsAuthEnabled, '1');
}

TEST_F(ReadParamsTest, UnpluggedAdapterEndsTheRead) {
    rig.dtu->onCommand = [&](const std::string& command) {
        // Unplugging while the APN query is handled ends the read with kDeviceGone.
        if (command == "AT$APN?") rig.line->Unplug();
    };
    const Status outcome = Read(FullDevice());
    EXPECT_EQ(outcome, Status::kDeviceGone);
    EXPECT_EQ(Commands().back(), "AT$APN?");
    EXPECT_EQ(BlockText(rig.params), BlockText(UsedBlock()));
}

TEST_F(ReadParamsTest, QueryNotWrittenWholeEndsTheRead) {
    rig.dtu->onCommand = [&](const std::string& command) {
        // From the DFI query on, the line takes only 4 more bytes, so AT$APN?\r\n (9 bytes) leaves
        // as AT$A.
        if (command == "AT$DFI?") rig.line->HoldWritesAfter(4);
    };
    const Status outcome = Read(FullDevice());
    EXPECT_EQ(outcome, Status::kPartlySent);
    // The device never sees a whole APN query, so DFI stays the last recorded command.
    EXPECT_EQ(Commands().back(), "AT$DFI?") << "nothing after the cut query";
    EXPECT_TRUE(rig.line->written.ends_with("AT$DFI?\r\nAT$A")) << rig.line->written;
    EXPECT_EQ(BlockText(rig.params), BlockText(UsedBlock()));
    // The log shows the cut query with 4 of 9 bytes sent and notes that no answer was awaited,
    // followed by the read-failed line.
    EXPECT_NE(rig.log.find("CMD->AT$APN?\r\n命令未完整发出(已发出4/9字节,写入超时),未等待应答\r\n" +
                           std::string(kReadFailedLine)),
              std::string::npos)
        << rig.log;
}

TEST_F(ReadParamsTest, AdapterUnpluggedDuringTheCustomCommandsIsReported) {
    rig.dtu->onCommand = [&](const std::string& command) {
        // The adapter vanishes only while the custom line is sent, after every query succeeded.
        if (command == RecordingPages::kCustomLine) rig.line->Unplug();
    };
    const Status outcome = Read(FullDevice());
    // The read is still reported as kDeviceGone, even though every query had been answered.
    EXPECT_EQ(outcome, Status::kDeviceGone);
    EXPECT_EQ(Commands(), kFullReadCommands);
}

}  // namespace
