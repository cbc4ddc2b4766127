// The device reader and writer over a real pseudo-terminal with quorvel-dtusim
// at the other end, in real time: a write followed by a read gives the values
// back through the mappings, and each early end is said once and reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "params/ParamTransfer.h"
#include "platform/FixedText.h"
#include "tests/integration/LinkRig.h"
#include "tests/integration/ReadWriteSimStore.h"
#include "tests/integration/SimFixture.h"
#include "tests/params/BlockText.h"
#include "tests/params/ParamBlocks.h"
#include "tests/params/RecordingPages.h"
#include "tests/support/ScopedSettingsFile.h"

namespace {

// The port always opens at this rate. The written block asks for 115200, but that value only
// travels as text inside the AT$UART setting.
constexpr uint32_t kBaud = 9600;
// Upper bound for WaitUntil. The simulator is a separate process, so its trace of received
// commands can lag behind the call that sent them, and checks poll until the trace catches up.
constexpr int kTraceTimeoutMs = 5000;
// Raw non-ASCII bytes used as a preamble, so the test sees them go out in AT$MDBCMD=2 and come
// back into the block byte for byte.
constexpr char kPreambleGbk[] = "\xC7\xB0\xB5\xBC\xC2\xEB";  // "前导码"

// Non-default values in every group, 16 collection commands, work mode "SR".
DtuParams WrittenBlock() {
    DtuParams p = NonDefaultBlock();
    // Only slots one and three end up set, so the write's AT$WKPH keeps the other slots as bare
    // commas.
    CopyText(p.smsAuthNumbers[2], "13900000003");
    CopyText(p.dtuId, "DTU-7");
    p.dtuIdHex = '0';
    // All sixteen entries are filled. The write sends AT$MDBCMD=0# and then entries 1 to 16 in
    // order.
    p.collectCount = 16;
    // These values run past their widths. Address 300 is 0x12C and goes out as its low byte 2C
    // (44). Function 10 goes out as 0A. Register 70000 is 0x11170 and keeps its low 16 bits, 1170
    // (4464). Count 20 goes out as 0014. Together they give 2C0A11700014.
    SetCollectCmd(p.collectCmds[0], "300", "10", "70000", "20", "1", "0A0B");
    SetCollectCmd(p.collectCmds[1], "1", "03", "10", "20", "0", kPreambleGbk);
    // For i = 2 this is address 02 and register 200 = 00C8, which gives
    // AT$MDBCMD=3,020300C80002,0,P#.
    for (int i = 2; i < 16; ++i)
        SetCollectCmd(p.collectCmds[i], std::to_string(i), "03", std::to_string(i * 100), "2", "0", "P");
    // Slots 0 to 3 go out as AT$SERVER2 to AT$SERVER5. The block's flag is 0, yet the expected
    // setting carries 1 when address and port are both set and 0 when the port is missing. The
    // untouched slot 2 goes out as AT$SERVER4=0,,#.
    p.channels[0] = DataChannel{0, "10.0.0.2", "7002"};
    p.channels[1] = DataChannel{0, "10.0.0.3", ""};
    p.channels[3] = DataChannel{0, "host5", "7005"};
    return p;
}

std::vector<std::string> WriteCommands() {
    // The UART setting appears three times because the simulator answers it only on its third
    // arrival, and the writer repeats it until then.
    std::vector<std::string> commands(3, "AT$UART=115200,7,2,2,1#");
    const std::vector<std::string> rest = {
        "AT$DFI=250#",
        "AT$APN=UNINET,user1,secret#",
        "AT$WKPH=13900000001,,13900000003,,#",
        "AT$PSWDAUTH=1,123456#",
        "AT$DTUID=DTU-7,0#",
        "AT$DBGMODE=1#",
        "AT$HBTIME=120#",
        std::string("AT$HBHEAD=") + kHeartbeatGbk + ",0#",
        "AT$REDIALGAP=30#",
        "AT$WKMODE=3#",
        "AT$PHNO=13700000000#",
        "AT$MDBCOLL=5,120#",
        "AT$MDBCMD=0#",
        "AT$MDBCMD=1,2C0A11700014,1,0A0B#",
        std::string("AT$MDBCMD=2,0103000A0014,0,") + kPreambleGbk + "#",
    };
    commands.insert(commands.end(), rest.begin(), rest.end());
    for (int i = 2; i < 16; ++i) {
        char command[64];
        // For i = 15 this gives AT$MDBCMD=16,0F0305DC0002,0,P#, well inside the 64-byte buffer.
        std::snprintf(command, sizeof command, "AT$MDBCMD=%d,%02X03%04X0002,0,P#", i + 1, i, i * 100);
        commands.push_back(command);
    }
    for (const char* server : {"AT$SERVER1=UDP,example.org,7000#", "AT$SERVER2=1,10.0.0.2,7002#",
                               "AT$SERVER3=0,10.0.0.3,#", "AT$SERVER4=0,,#", "AT$SERVER5=1,host5,7005#"})
        commands.push_back(server);
    return commands;
}

std::vector<std::string> ReadCommands() {
    std::vector<std::string> commands(3, "AT$UART?");
    // AT$PHNO? is asked because the written work mode is 3, the only mode after which the phone
    // number is queried.
    for (const char* query :
         {"AT$DFI?", "AT$APN?", "AT$WKPH?", "AT$PSWDAUTH?", "AT$DTUID?", "AT$DBGMODE?", "AT$HBTIME?",
          "AT$HBHEAD?", "AT$REDIALGAP?", "AT$WKMODE?", "AT$PHNO?", "AT$MDBCOLL?"})
        commands.push_back(query);
    // There are sixteen entry queries, numbered from 1, because the device holds all sixteen
    // written entries.
    for (int i = 1; i <= 16; ++i) commands.push_back("AT$READMDBCMD=" + std::to_string(i) + "#");
    for (int n = 1; n <= 5; ++n) commands.push_back("AT$SERVER" + std::to_string(n) + "?");
    return commands;
}

// WrittenBlock() as a read gives it back: flow control always "OFF", the
// numbers of the collection commands as the device holds them, and the
// channel without a port off.
DtuParams ReadBackBlock() {
    DtuParams p = WrittenBlock();
    // The reader never takes the device's flow-control field, so the 1 sent in AT$UART comes back
    // as OFF.
    CopyText(p.uartFlowControl, "OFF");
    // The entry returns as the device stored it after the cut, with address 44 and register 4464
    // instead of 300 and 70000.
    SetCollectCmd(p.collectCmds[0], "44", "10", "4464", "20", "1", "0A0B");
    p.channels[0].enabled = 1;
    // This channel was sent with flag 0, and a channel not flagged 1 reads back empty.
    p.channels[1] = DataChannel{};
    p.channels[3].enabled = 1;
    return p;
}

// pageEvents is declared before pages so the vector exists when the recorder binds to it.
class ParamsOverPty : public ::testing::Test {
protected:
    // Restart is off, so a write ends with the last server setting. The restart test turns it on.
    void SetUp() override { settings.SetRestart("0"); }

    // ASSERT_NO_FATAL_FAILURE lets the test stop when StartSim fails inside.
    void Open(const std::vector<std::string>& options) {
        ASSERT_NO_FATAL_FAILURE(StartSim(sim, options));
        ASSERT_TRUE(rig.device.OpenPort(sim.Path(), kBaud).ok()) << sim.Path();
    }

    // The commands the simulator received, once it has traced `count` of them.
    std::vector<std::string> SimCommands(size_t count) {
        // If the trace never reaches count, the wait gives up and the caller's comparison shows
        // what did arrive.
        WaitUntil(kTraceTimeoutMs, [&] { return sim.ReceivedCommands().size() >= count; });
        return sim.ReceivedCommands();
    }

    ScopedSettingsFile settings;
    std::vector<std::string> pageEvents;
    RecordingPages pages{pageEvents};
    SimProcess sim;  // outlives the device, as an adapter outlives the port
    LinkRig rig;
};

TEST_F(ParamsOverPty, WriteThenReadGivesTheValuesBack) {
    // Both the first setting and the first query are answered only at their third time.
    ASSERT_NO_FATAL_FAILURE(Open({"--answer-from", "UART:3"}));
    rig.params = WrittenBlock();
    // Success is expected even though the first two UART settings went unanswered, because repeats
    // are not errors.
    EXPECT_EQ(WriteDeviceParams(rig.device).status(), Status::kOk) << rig.LogText();
    const std::vector<std::string> written = WriteCommands();
    EXPECT_EQ(SimCommands(written.size()), written);

    ApplyParamDefaults(rig.params);
    EXPECT_EQ(ReadDeviceParams(rig.device).status(), Status::kOk) << rig.LogText();
    // The simulator's trace spans both runs, so the read's queries are expected right after the
    // write's settings.
    std::vector<std::string> all = written;
    const std::vector<std::string> read = ReadCommands();
    all.insert(all.end(), read.begin(), read.end());
    EXPECT_EQ(SimCommands(all.size()), all);
    EXPECT_EQ(BlockText(rig.params), BlockText(ReadBackBlock()));
    // Only the read raises the page event.
    EXPECT_EQ(pageEvents, std::vector<std::string>{RecordingPages::kParamSetRead})
        << "the read, not the write";
    EXPECT_EQ(rig.LogText().find("错误"), std::string::npos) << rig.LogText();
}

TEST_F(ParamsOverPty, ValuesHoldingErrorAreReadBack) {
    ASSERT_NO_FATAL_FAILURE(Open({}));
    rig.params = NonDefaultBlock();
    // These values contain "error" in several letter cases, and they must not be mistaken for an
    // ERROR reply when they come back.
    CopyText(rig.params.apnUser, "error");
    CopyText(rig.params.dtuId, "ERROR-7");
    rig.params.dtuIdHex = '0';
    CopyText(rig.params.heartbeatContent, "no Error here");
    EXPECT_EQ(WriteDeviceParams(rig.device).status(), Status::kOk) << rig.LogText();

    DtuParams expected = rig.params;
    CopyText(expected.uartFlowControl, "OFF");
    ApplyParamDefaults(rig.params);
    EXPECT_EQ(ReadDeviceParams(rig.device).status(), Status::kOk) << rig.LogText();
    EXPECT_EQ(BlockText(rig.params), BlockText(expected));
}

TEST_F(ParamsOverPty, SettingsNotTakenAreSaidAndTheWriteGoesOn) {
    // The access point's setting gets no answer the first time, the DTU id a busy reply.
    ASSERT_NO_FATAL_FAILURE(Open({"--answer-from", "APN:2", "--busy", "DTUID"}));
    rig.params = NonDefaultBlock();
    // The write ends with kNoAnswer because settings went unaccepted, but it does not stop at
    // them.
    EXPECT_EQ(WriteDeviceParams(rig.device).status(), Status::kNoAnswer) << rig.LogText();
    const std::string log = rig.LogText();
    // Each refused setting gets its own error line naming the command, with the APN password shown
    // as asterisks.
    for (const char* said : {"错误[002]:设备未接受设置AT$APN=UNINET,user1,******#,参数写入失败...\n",
                             "错误[002]:设备未接受设置AT$DTUID=ABCDEF,1#,参数写入失败...\n"}) {
        EXPECT_NE(log.find(said), std::string::npos) << said << log;
    }
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    // Waits for the last server setting, which shows the write carried on past both failures.
    WaitUntil(kTraceTimeoutMs, [&] {
        return !sim.ReceivedCommands().empty() && sim.ReceivedCommands().back() == "AT$SERVER5=0,,#";
    });
    EXPECT_EQ(sim.ReceivedCommands().back(), "AT$SERVER5=0,,#") << "every setting still goes out";
    EXPECT_EQ(pageEvents, std::vector<std::string>{}) << "a write leaves the window's set as it is";
}

TEST_F(ParamsOverPty, EarlyEndsAreSaidOnceAndReported) {
    enum class Run { Read, Write };
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> settingsBefore;
        Run run;
        Status outcome;
        const char* errorLine;  // or nullptr
        // The command the simulator records last, marking where the run stopped.
        const char* lastCommand;
    } cases[] = {
        {"silent device",
         {"--silent"},
         {},
         Run::Read,
         Status::kNoAnswer,
         "错误[001]:参数读取失败...\n",
         "AT$UART?"},
        {"answers without OK",
         {"--garbage"},
         {},
         Run::Write,
         Status::kRefused,
         "错误[002]:参数写入失败...\n",
         "AT$UART=9600,8,0,1,0#"},
        {"malformed collection answer",
         {"--bad-mdbcmd", "2"},
         {"AT$MDBCMD=0#", "AT$MDBCMD=1,0103000A0014,0,A#", "AT$MDBCMD=2,0103000B0014,0,B#"},
         Run::Read,
         Status::kNoAnswer,
         "错误[003]:采集指令读取失败...\n",
         "AT$READMDBCMD=2#"},
        {"query failing in the middle",
         {"--error", "HBTIME"},
         {},
         Run::Read,
         Status::kFailed,
         "错误[001]:参数读取失败...\n",
         "AT$HBTIME?"},
        {"setting failing in the middle",
         {"--error", "APN"},
         {},
         Run::Write,
         Status::kFailed,
         "错误[002]:设备拒绝了设置AT$APN=CMNET,,#,写入已停止:其余设置未发送,设备未重启...\n",
         "AT$APN=CMNET,,#"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh simulator and rig, so no answer, store or log carries over.
        // pageEvents belongs to the fixture and is cleared instead.
        SimProcess caseSim;
        LinkRig caseRig;
        pageEvents.clear();
        std::string error;
        // The simulator is started directly so that a failure names the case and gives the
        // simulator's own error text.
        ASSERT_TRUE(caseSim.Start(QUORVEL_DTUSIM, c.options, error)) << c.name << ": " << error;
        ASSERT_TRUE(caseRig.device.OpenPort(caseSim.Path(), kBaud).ok()) << c.name;
        // Seeds the simulator's store with raw settings and ignores their replies. Two stored
        // entries let the read reach entry 2, which --bad-mdbcmd 2 answers malformed.
        for (const std::string& setting : c.settingsBefore) static_cast<void>(caseRig.Send(setting + "\r\n"));
        // A write sends this default block, which is why the expected settings are
        // AT$UART=9600,8,0,1,0# and AT$APN=CMNET,,#.
        ApplyParamDefaults(caseRig.params);

        const Status outcome = c.run == Run::Read ? ReadDeviceParams(caseRig.device).status()
                                                  : WriteDeviceParams(caseRig.device).status();
        EXPECT_EQ(outcome, c.outcome) << c.name;
        const std::string log = caseRig.LogText();
        // The log holds the error marker exactly when the case names an error line.
        EXPECT_EQ(log.find("错误") != std::string::npos, c.errorLine != nullptr) << c.name << log;
        if (c.errorLine != nullptr) {
            // Each message's own \n is followed by the log's \r\n line end.
            EXPECT_NE(log.find(std::string(c.errorLine) + "\r\n"), std::string::npos) << c.name << log;
        }
        WaitUntil(kTraceTimeoutMs, [&] {
            return !caseSim.ReceivedCommands().empty() && caseSim.ReceivedCommands().back() == c.lastCommand;
        });
        EXPECT_EQ(caseSim.ReceivedCommands().back(), c.lastCommand) << c.name;
        EXPECT_TRUE(pageEvents.empty()) << c.name << ": no custom commands after an early end";
    }
}

// A device polled with function sixteen, or with a function of its own
// (100 to 127): after a read, a write of the unchanged block sends the command
// exactly as the device holds it.
TEST_F(ParamsOverPty, ReadThenWriteKeepsTheFunctionCode) {
    // Function bytes 0x10, 0x64 and 0x7F read as decimal 16, 100 and 127. The write must turn each
    // back into the same hex pair.
    const struct {
        const char* stored;  // the device's entry behind "MDBCMD1"
        const char* read;    // the block's function code after the read
    } cases[] = {
        {"011000640002,0,A", "16"},
        {"016400640002,0,A", "100"},
        {"017F00640002,0,A", "127"},
    };
    for (const auto& c : cases) {
        SimProcess caseSim;
        ASSERT_NO_FATAL_FAILURE(StartSimWithStore(caseSim, {}, {{"MDBCOLL", "2,60"}, {"MDBCMD1", c.stored}}));
        // Reuses the fixture's rig, so the write sends the block this read produced. ClosePort
        // frees the rig for the next case.
        ASSERT_TRUE(rig.device.OpenPort(caseSim.Path(), kBaud).ok()) << caseSim.Path();
        ASSERT_EQ(ReadDeviceParams(rig.device).status(), Status::kOk) << c.stored << rig.LogText();
        ASSERT_EQ(rig.params.collectCount, 1) << c.stored;
        EXPECT_EQ(FieldText(rig.params.collectCmds[0].functionCode), c.read) << c.stored;

        EXPECT_EQ(WriteDeviceParams(rig.device).status(), Status::kOk) << c.stored << rig.LogText();
        WaitUntil(kTraceTimeoutMs, [&] { return caseSim.ReceivedCommands().back() == "AT$SERVER5=0,,#"; });
        const std::vector<std::string> commands = caseSim.ReceivedCommands();
        // The unchanged entry must go out exactly as stored, for example
        // AT$MDBCMD=1,011000640002,0,A#.
        const std::string command = std::string("AT$MDBCMD=1,") + c.stored + "#";
        EXPECT_NE(std::find(commands.begin(), commands.end(), command), commands.end())
            << c.stored << " went out as " << rig.LogText();
        rig.device.ClosePort();
    }
}

TEST_F(ParamsOverPty, RestartAfterTheWriteWhenSettingsAskForIt) {
    settings.SetRestart("1");
    ASSERT_NO_FATAL_FAILURE(Open({}));
    ApplyParamDefaults(rig.params);
    EXPECT_EQ(WriteDeviceParams(rig.device).status(), Status::kOk) << rig.LogText();
    // The default block yields 18 settings ending with AT$SERVER5, and the restart is the
    // nineteenth command.
    const std::vector<std::string> commands = SimCommands(19);
    ASSERT_EQ(commands.size(), 19u);
    EXPECT_EQ(commands[17], "AT$SERVER5=0,,#");
    EXPECT_EQ(commands[18], "AT$RESTART=1#");
    EXPECT_NE(rig.LogText().find("CMD->AT$RESTART=1#\r\n"), std::string::npos) << rig.LogText();
}

// Fast replies read the block the fixed wait reads, from a device that
// answers late, in pieces, or with an "OK" after each line.
TEST_F(ParamsOverPty, FastRepliesReadTheSameBlockAsTheFixedWait) {
    const SimStore store = {{"UART", "115200,7,2,2,0"},
                            {"WKMODE", "3"},
                            {"PHNO", "13700000000"},
                            {"SERVER3", "1,10.0.0.3,7003"},
                            {"MDBCMD1", "0110000A0014,1,0A0B"},
                            {"MDBCMD2", "0203000B0001,0,DEF"}};
    // Starts its own simulator on each call and returns the block as text, so runs compare as
    // strings.
    const auto readBlock = [&](const std::vector<std::string>& options, bool fast) {
        SimProcess caseSim;
        LinkRig caseRig;
        StartSimWithStore(caseSim, options, store);
        EXPECT_TRUE(caseRig.device.OpenPort(caseSim.Path(), kBaud).ok());
        caseRig.device.fastReplies = fast;
        EXPECT_EQ(ReadDeviceParams(caseRig.device).status(), Status::kOk) << caseRig.LogText();
        return BlockText(caseRig.params);
    };
    const std::string fixedWait = readBlock({}, false);
    // Guards against a reference read that stopped short, since the phone is only asked for after
    // work mode 3.
    EXPECT_NE(fixedWait.find("dtuPhone=13700000000"), std::string::npos) << fixedWait;
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--late", "30"},
                                                    {"--split"},
                                                    {"--ok-after-query"},
                                                    {"--split", "--ok-after-query"}}) {
        // Labels failures with the option and its value, for example "--late 30".
        SCOPED_TRACE(options.front() + (options.size() > 1 ? " " + options.back() : ""));
        EXPECT_EQ(readBlock(options, true), fixedWait);
    }
}

}  // namespace
