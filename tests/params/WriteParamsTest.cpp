/*
 * Drives WriteDeviceParams against a scripted DTU and checks the exact command sequence, the
 * returned Status and the log text. FullBlock differs from the defaults in every group, and
 * kFullWriteCommands is the sequence it must produce, ending with the ticked custom line. Faults
 * come from scripted answers to single commands, from an onCommand hook, or from the line's Unplug
 * and HoldWritesAfter. The settings file's restart value decides whether "AT$RESTART=1#" follows
 * the custom commands.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "params/ParamTransfer.h"
#include "platform/FixedText.h"
#include "tests/params/DtuRig.h"
#include "tests/params/ParamBlocks.h"
#include "tests/support/ScopedSettingsFile.h"

namespace {

// A preamble that is not plain ASCII; it must reach the device byte for byte inside its AT$MDBCMD
// command.
constexpr char kPreambleGbk[] = "\xCE\xC2\xB6\xC8";  // "温度"

// A block whose every group differs from the defaults.
DtuParams FullBlock() {
    // Starts from NonDefaultBlock and then changes the groups that it leaves at their defaults.
    DtuParams p = NonDefaultBlock();
    CopyText(p.uartParity, "ODD");
    CopyText(p.smsAuthNumbers[1], "13900000002");
    CopyText(p.smsAuthNumbers[4], "13900000005");
    // Only slots 0 to 2 are sent. Slot 3 lies behind the count, so its "behind the count" preamble
    // must never appear.
    p.collectCount = 3;
    // Numbers are written as fixed-width hex: slave 1 becomes 01, function 03 stays 03, start 10
    // becomes 000A and count 20 becomes 0014. This gives "0103000A0014" in
    // "AT$MDBCMD=1,0103000A0014,0,ABC#".
    SetCollectCmd(p.collectCmds[0], "1", "03", "10", "20", "0", "ABC");
    // Values wider than their field keep only their low bits: 300 becomes 2C, and 70000 (0x11170)
    // becomes 1170, giving "2C0A11700001".
    SetCollectCmd(p.collectCmds[1], "300", "10", "70000", "1", "1", kPreambleGbk);
    SetCollectCmd(p.collectCmds[2], "255", "01", "65535", "125", "0", "");
    SetCollectCmd(p.collectCmds[3], "9", "03", "1", "1", "0", "behind the count");
    // The first member is recomputed by the write: a channel goes out enabled only when it has
    // both an address and a port. These four therefore become 1, 0, 0, 1 whatever is given here.
    p.channels[0] = DataChannel{0, "10.0.0.2", "7002"};
    p.channels[1] = DataChannel{1, "10.0.0.3", ""};
    p.channels[2] = DataChannel{1, "", ""};
    p.channels[3] = DataChannel{0, "host5", "7005"};
    return p;
}

// The custom line is sent without the CR LF it carries in the ticked lines. AT$PHNO follows
// AT$WKMODE=3# because the block has a phone number.
const std::vector<std::string> kFullWriteCommands = {
    "AT$UART=115200,7,1,2,1#",
    "AT$DFI=250#",
    "AT$APN=UNINET,user1,secret#",
    "AT$WKPH=13900000001,13900000002,,,13900000005#",
    "AT$PSWDAUTH=1,123456#",
    "AT$DTUID=ABCDEF,1#",
    "AT$DBGMODE=1#",
    "AT$HBTIME=120#",
    std::string("AT$HBHEAD=") + kHeartbeatGbk + ",0#",
    "AT$REDIALGAP=30#",
    "AT$WKMODE=3#",
    "AT$PHNO=13700000000#",
    "AT$MDBCOLL=5,120#",
    "AT$MDBCMD=0#",
    "AT$MDBCMD=1,0103000A0014,0,ABC#",
    std::string("AT$MDBCMD=2,2C0A11700001,1,") + kPreambleGbk + "#",
    "AT$MDBCMD=3,FF01FFFF007D,0,#",
    "AT$SERVER1=UDP,example.org,7000#",
    "AT$SERVER2=1,10.0.0.2,7002#",
    "AT$SERVER3=0,10.0.0.3,#",
    "AT$SERVER4=0,,#",
    "AT$SERVER5=1,host5,7005#",
    RecordingPages::kCustomLine,
};

// A fault of the line that strikes once the command starting with `prefix` has been sent.
std::function<void(DtuRig&, DtuParams&)> AfterSending(std::string prefix, void (*fault)(ScriptedLine& line)) {
    // Returns a setup step that installs an onCommand hook. The hook fires the fault each time a
    // command beginning with `prefix` is received. It captures the rig by reference and lives
    // inside that rig.
    return [prefix, fault](DtuRig& rig, DtuParams&) {
        rig.dtu->onCommand = [&rig, prefix, fault](const std::string& command) {
            if (command.starts_with(prefix)) fault(*rig.line);
        };
    };
}

// Every command is answered "OK" and no restart is requested unless a test says otherwise.
class WriteParamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.SetRestart("0");
        rig.dtu->otherwise = "OK\r\n";
    }

    // The block is copied into rig.params, which the write updates in place (channel flags), so
    // tests inspect rig.params afterwards.
    Status Write(const DtuParams& block) {
        rig.params = block;
        return WriteDeviceParams(rig.Device(), RecordingPages::kTickedLines).status();
    }
    std::vector<std::string>& Commands() { return rig.Commands(); }
    // The commands from the first that starts with `prefix` on, or none.
    std::vector<std::string> From(const std::string& prefix) {
        for (auto it = Commands().begin(); it != Commands().end(); ++it) {
            if (it->starts_with(prefix)) return std::vector<std::string>(it, Commands().end());
        }
        return {};
    }

    ScopedSettingsFile settings;
    DtuRig rig;
};

TEST_F(WriteParamsTest, FullWriteSendsEveryGroupInOrder) {
    const Status outcome = Write(FullBlock());
    EXPECT_EQ(outcome, Status::kOk);
    EXPECT_EQ(Commands(), kFullWriteCommands);
    EXPECT_EQ(rig.log.find("错误"), std::string::npos) << rig.log;
}

// The flags follow from address and port, not from the values FullBlock wrote.
TEST_F(WriteParamsTest, ChannelFlagsAreComputedAndKeptInTheBlock) {
    Write(FullBlock());
    const int expected[] = {1, 0, 0, 1};
    for (size_t i = 0; i < kExtraChannels; ++i) EXPECT_EQ(rig.params.channels[i].enabled, expected[i]) << i;
}

// A fresh device sends no AT$PHNO. Its collection list is only "AT$MDBCMD=0#", which opens the
// list before any numbered command.
TEST_F(WriteParamsTest, DefaultsOfAFreshDevice) {
    DtuParams defaults{};
    ApplyParamDefaults(defaults);
    EXPECT_EQ(Write(defaults), Status::kOk);
    const std::vector<std::string> expected = {
        "AT$UART=9600,8,0,1,0#",
        "AT$DFI=100#",
        "AT$APN=CMNET,,#",
        "AT$WKPH=13812345678,,,,#",
        "AT$PSWDAUTH=0#",
        "AT$DTUID=00000000001,0#",
        "AT$DBGMODE=0#",
        "AT$HBTIME=300#",
        "AT$HBHEAD=@@,0#",
        "AT$REDIALGAP=8#",
        "AT$WKMODE=0#",
        "AT$MDBCOLL=2,60#",
        "AT$MDBCMD=0#",
        "AT$SERVER1=TCP,192.168.1.1,6000#",
        "AT$SERVER2=0,,#",
        "AT$SERVER3=0,,#",
        "AT$SERVER4=0,,#",
        "AT$SERVER5=0,,#",
        RecordingPages::kCustomLine,
    };
    EXPECT_EQ(Commands(), expected);
}

// A silent answer and "BUSY" are both not OK, so the serial command is sent again. The third
// attempt succeeds and the write goes on with AT$DFI, at index 3.
TEST_F(WriteParamsTest, SerialCommandRepeatedUntilOk) {
    rig.dtu->AnswerInTurn("AT$UART=115200,7,1,2,1#", {"", "BUSY\r\n", "OK\r\n"});
    EXPECT_EQ(Write(FullBlock()), Status::kOk);
    EXPECT_EQ(rig.dtu->Count("AT$UART=115200,7,1,2,1#"), 3u);
    EXPECT_EQ(Commands().at(3), "AT$DFI=250#");
}

// Five unanswered attempts give kRefused with nothing else sent. The channel flags are not
// recomputed, since the block is left untouched.
TEST_F(WriteParamsTest, FiveSerialCommandsWithoutOkEndTheWriteWithError002) {
    rig.dtu->Answer("AT$UART=115200,7,1,2,1#", "+UART:BUSY\r\n");
    const Status outcome = Write(FullBlock());
    EXPECT_EQ(outcome, Status::kRefused);
    EXPECT_EQ(Commands(), std::vector<std::string>(5, "AT$UART=115200,7,1,2,1#"));
    EXPECT_NE(rig.log.find("错误[002]:参数写入失败...\n\r\n"), std::string::npos) << rig.log;
    EXPECT_EQ(rig.params.channels[0].enabled, 0) << "block unchanged";
}

// A setting answered by silence or "BUSY" is logged with its password masked, and the write
// continues to the restart. The overall status becomes kNoAnswer. The two logged settings must be
// the only error lines.
TEST_F(WriteParamsTest, SettingsNotTakenAreSaidAndTheWriteGoesOn) {
    settings.SetRestart("1");
    rig.dtu->Answer("AT$APN=UNINET,user1,secret#", "");
    rig.dtu->Answer("AT$MDBCMD=1,0103000A0014,0,ABC#", "BUSY\r\n");
    const Status outcome = Write(FullBlock());
    EXPECT_EQ(outcome, Status::kNoAnswer);
    std::vector<std::string> expected = kFullWriteCommands;
    expected.push_back("AT$RESTART=1#");
    EXPECT_EQ(Commands(), expected) << "every setting, the custom commands and the restart still go out";
    for (const char* said :
         {"错误[002]:设备未接受设置AT$APN=UNINET,user1,******#,参数写入失败...\n\r\n",
          "错误[002]:设备未接受设置AT$MDBCMD=1,0103000A0014,0,ABC#,参数写入失败...\n\r\n"}) {
        EXPECT_NE(rig.log.find(said), std::string::npos) << said << rig.log;
    }
    EXPECT_EQ(rig.log.find("secret"), std::string::npos) << rig.log;
    size_t errorLines = 0;
    for (size_t at = rig.log.find("错误"); at != std::string::npos; at = rig.log.find("错误", at + 1))
        ++errorLines;
    EXPECT_EQ(errorLines, 2u) << rig.log;
}

// A refused setting stops the write, and the log names it (password masked)
// and says what did not happen.
TEST_F(WriteParamsTest, RefusedSettingEndsTheWriteAndIsNamed) {
    // `failing` indexes kFullWriteCommands. An "ERROR,1" answer there must end the write, so
    // exactly failing + 1 commands are sent.
    const struct {
        size_t failing;
        const char* shown;  // the refused command as the log names it
    } cases[] = {
        {0, "AT$UART=115200,7,1,2,1#"},  {2, "AT$APN=UNINET,user1,******#"},
        {4, "AT$PSWDAUTH=1,******#"},    {14, "AT$MDBCMD=1,0103000A0014,0,ABC#"},
        {19, "AT$SERVER3=0,10.0.0.3,#"},
    };
    for (const auto& c : cases) {
        // A fresh rig per row keeps one row's scripted answers from reaching the next. The restart
        // is requested, to show it is still skipped after a refusal.
        DtuRig fresh;
        fresh.dtu->otherwise = "OK\r\n";
        fresh.dtu->Answer(kFullWriteCommands[c.failing], "ERROR,1\r\n");
        settings.SetRestart("1");
        fresh.params = FullBlock();
        const Status outcome = WriteDeviceParams(fresh.Device(), RecordingPages::kTickedLines).status();
        EXPECT_EQ(outcome, Status::kFailed) << c.shown;
        EXPECT_EQ(fresh.Commands(), std::vector<std::string>(kFullWriteCommands.begin(),
                                                             kFullWriteCommands.begin() + c.failing + 1))
            << c.shown << ": neither custom commands nor restart after a failure";
        const std::string said = std::string("错误[002]:设备拒绝了设置") + c.shown +
                                 ",写入已停止:其余设置未发送,设备未重启...\n\r\n";
        EXPECT_NE(fresh.log.find(said), std::string::npos) << said << fresh.log;
        EXPECT_EQ(fresh.log.find("secret"), std::string::npos) << fresh.log;
        EXPECT_EQ(fresh.log.find("123456"), std::string::npos) << fresh.log;
    }
}

// Wherever a value came from (a device that answered "+DTUID:DTU#1,0"), one
// its command cannot carry stops the write before anything is sent; the
// collection commands behind the count are never sent and not looked at.
TEST_F(WriteParamsTest, ValueACommandCannotCarrySendsNothing) {
    // A '#' would end a device command and a ',' would split its parameters. Such a value in any
    // sent field refuses the whole write before the first command, and the log holds only the
    // message plus "\r\n". Slot 3 lies behind the count of 3, so its '#' is ignored.
    const struct {
        const char* name;
        void (*change)(DtuParams&);
        const char* said;  // "" when the write goes ahead
    } cases[] = {
        {"hash in the id", [](DtuParams& p) { CopyText(p.dtuId, "DTU#1"); },
         "错误[002]:参数写入失败,DTU身份识别码不能含有\"#\":它会结束设备命令,没有发送任何设置...\n"},
        {"comma in the access point", [](DtuParams& p) { CopyText(p.apn, "CM,NET"); },
         "错误[002]:参数写入失败,GPRS访问接入点不能含有\",\":设备命令用它分隔参数,没有发送任何设置...\n"},
        {"hash in a collection command", [](DtuParams& p) { CopyText(p.collectCmds[2].preamble, "#"); },
         "错误[002]:参数写入失败,采集指令3 前导码不能含有\"#\":它会结束设备命令,没有发送任何设置...\n"},
        {"hash behind the count", [](DtuParams& p) { CopyText(p.collectCmds[3].preamble, "#"); }, ""},
    };
    for (const auto& c : cases) {
        DtuRig fresh;
        fresh.dtu->otherwise = "OK\r\n";
        fresh.params = FullBlock();
        c.change(fresh.params);
        const Status outcome = WriteDeviceParams(fresh.Device(), RecordingPages::kTickedLines).status();
        // An empty message marks the row where the write must go ahead.
        if (*c.said == '\0') {
            EXPECT_EQ(outcome, Status::kOk) << c.name;
            continue;
        }
        EXPECT_EQ(outcome, Status::kRefused) << c.name;
        EXPECT_TRUE(fresh.Commands().empty()) << c.name;
        EXPECT_EQ(fresh.log, std::string(c.said) + "\r\n") << c.name;
    }
}

// Empty one-character fields go out as 0. With authorisation 0, AT$PSWDAUTH carries no password.
TEST_F(WriteParamsTest, EmptyOneCharacterFieldsGoOutAsZero) {
    DtuParams block = FullBlock();
    block.dtuIdHex = '\0';
    block.heartbeatHex = '\0';
    block.smsAuthEnabled = '\0';
    CopyText(block.collectCmds[0].preambleType, "");
    Write(block);
    EXPECT_EQ(Commands().at(4), "AT$PSWDAUTH=0#") << "no password without authorisation";
    EXPECT_EQ(Commands().at(5), "AT$DTUID=ABCDEF,0#");
    EXPECT_EQ(Commands().at(8), std::string("AT$HBHEAD=") + kHeartbeatGbk + ",0#");
    EXPECT_EQ(Commands().at(14), "AT$MDBCMD=1,0103000A0014,0,ABC#");
}

// Only '1' adds the password. Any other character, such as '2', is sent as it is, without a
// password.
TEST_F(WriteParamsTest, PasswordOnlyWithAuthorisationOn) {
    const struct {
        char enabled;
        const char* command;
    } cases[] = {{'1', "AT$PSWDAUTH=1,123456#"}, {'0', "AT$PSWDAUTH=0#"}, {'2', "AT$PSWDAUTH=2#"}};
    for (const auto& c : cases) {
        DtuParams block = FullBlock();
        block.smsAuthEnabled = c.enabled;
        Commands().clear();
        Write(block);
        EXPECT_EQ(Commands().at(4), c.command) << c.enabled;
    }
}

// Modes map to numbers: NONE 0, HD 1, SR 3, RM 8, YN 9, RQ 10 and MD 12. SR adds AT$PHNO only when
// a phone number is set. An unknown or lowercase mode sends no command and only logs a line.
TEST_F(WriteParamsTest, WorkModeCommands) {
    const struct {
        const char* workMode;
        const char* phone;
        std::vector<std::string> sent;  // between AT$REDIALGAP= and AT$MDBCOLL=
        bool logged;                    // the line that the mode is left as it is
    } cases[] = {
        {"NONE", "137", {"AT$WKMODE=0#"}, false},
        {"SR", "137", {"AT$WKMODE=3#", "AT$PHNO=137#"}, false},
        {"SR", "", {"AT$WKMODE=3#"}, false},
        {"HD", "137", {"AT$WKMODE=1#"}, false},
        {"RM", "", {"AT$WKMODE=8#"}, false},
        {"YN", "", {"AT$WKMODE=9#"}, false},
        {"MD", "", {"AT$WKMODE=12#"}, false},
        {"RQ", "", {"AT$WKMODE=10#"}, false},
        {"", "137", {}, true},
        {"sr", "137", {}, true},
    };
    for (const auto& c : cases) {
        DtuRig fresh;
        fresh.dtu->otherwise = "OK\r\n";
        fresh.params = FullBlock();
        CopyText(fresh.params.workMode, c.workMode);
        CopyText(fresh.params.dtuPhone, c.phone);
        EXPECT_EQ(WriteDeviceParams(fresh.Device(), RecordingPages::kTickedLines).status(), Status::kOk)
            << c.workMode;
        // Skips the first ten commands (AT$UART through AT$REDIALGAP) and the last eleven. The
        // last eleven are AT$MDBCOLL, AT$MDBCMD=0 to 3, the five servers and the custom line.
        const std::vector<std::string> sent(fresh.Commands().begin() + 10, fresh.Commands().end() - 11);
        EXPECT_EQ(sent, c.sent) << c.workMode;
        EXPECT_EQ(fresh.log.find("设备的工作模式保持不变") != std::string::npos, c.logged)
            << c.workMode << fresh.log;
    }
}

// An empty packet interval drops AT$DFI, so AT$APN moves to index 1. An empty debug mode is
// written as 1.
TEST_F(WriteParamsTest, TextMappings) {
    DtuParams block = FullBlock();
    CopyText(block.packetInterval, "");
    CopyText(block.debugMode, "");
    CopyText(block.uartParity, "EVEN");
    CopyText(block.uartFlowControl, "OFF");
    Write(block);
    EXPECT_EQ(Commands().at(0), "AT$UART=115200,7,2,2,0#");
    EXPECT_EQ(Commands().at(1), "AT$APN=UNINET,user1,secret#") << "no packet interval command when empty";
    EXPECT_EQ(Commands().at(5), "AT$DBGMODE=1#") << "an empty debug mode writes 1";

    // Parity: NONE gives 0, ODD gives 1, and anything else, including "" and "MARK", gives 2.
    // Flow: "OFF" and "OFFX" give 0, while "ON" and "" give 1.
    const struct {
        const char* parity;
        const char* flow;
        const char* command;
    } uart[] = {{"NONE", "OFF", "AT$UART=115200,7,0,2,0#"},
                {"ODD", "", "AT$UART=115200,7,1,2,1#"},
                {"", "ON", "AT$UART=115200,7,2,2,1#"},
                {"MARK", "OFFX", "AT$UART=115200,7,2,2,0#"}};
    for (const auto& c : uart) {
        CopyText(block.uartParity, c.parity);
        CopyText(block.uartFlowControl, c.flow);
        Commands().clear();
        Write(block);
        EXPECT_EQ(Commands().at(0), c.command) << c.parity << "/" << c.flow;
    }
}

// The count is 8-bit signed: a negative count sends no numbered command, and anything above 16 is
// held to 16.
TEST_F(WriteParamsTest, NeverMoreThanSixteenNumberedCommands) {
    const struct {
        int8_t count;
        size_t numbered;
    } cases[] = {{0, 0}, {1, 1}, {16, 16}, {20, 16}, {127, 16}, {-5, 0}, {-128, 0}};
    for (const auto& c : cases) {
        DtuParams block = FullBlock();
        for (size_t i = 0; i < kCollectCmdSlots; ++i)
            SetCollectCmd(block.collectCmds[i], "1", "03", "0", "1", "0", "");
        block.collectCount = c.count;
        Commands().clear();
        EXPECT_EQ(Write(block), Status::kOk) << int(c.count);
        std::vector<std::string> list = From("AT$MDBCMD=0#");
        // The list must hold AT$MDBCMD=0#, the numbered commands, and then AT$SERVER1 directly
        // behind them.
        ASSERT_GE(list.size(), 2u + c.numbered) << int(c.count);
        for (size_t i = 1; i <= c.numbered; ++i)
            EXPECT_EQ(list[i], "AT$MDBCMD=" + std::to_string(i) + ",010300000001,0,#") << int(c.count);
        EXPECT_EQ(list[c.numbered + 1], "AT$SERVER1=UDP,example.org,7000#") << int(c.count);
    }
}

// Each field filled to its capacity (size minus the terminator) must go out without truncation.
// For example, APN has 31 characters, user and password 63 each, and channel addresses 127.
TEST_F(WriteParamsTest, CommandsAtFullFieldCapacitiesAreSentWhole) {
    DtuParams block = FullBlock();
    const auto fill = [](auto& field, char c) { CopyText(field, std::string(sizeof field - 1, c)); };
    fill(block.apn, 'a');
    fill(block.apnUser, 'u');
    fill(block.apnPassword, 'p');
    for (auto& number : block.smsAuthNumbers) fill(number, '9');
    fill(block.channelProtocol, 't');
    fill(block.channel1Address, 'h');
    fill(block.channel1Port, '1');
    for (DataChannel& channel : block.channels) {
        fill(channel.address, 'H');
        fill(channel.port, '2');
    }
    block.collectCount = 16;
    for (CollectCmd& cmd : block.collectCmds)
        SetCollectCmd(cmd, "1", "03", "0", "1", "1", std::string(64, 'P'));
    EXPECT_EQ(Write(block), Status::kOk);

    EXPECT_EQ(Commands().at(2), "AT$APN=" + std::string(31, 'a') + "," + std::string(63, 'u') + "," +
                                    std::string(63, 'p') + "#");
    const std::string nine(31, '9');
    EXPECT_EQ(Commands().at(3), "AT$WKPH=" + nine + "," + nine + "," + nine + "," + nine + "," + nine + "#");
    EXPECT_EQ(From("AT$MDBCMD=16,").at(0), "AT$MDBCMD=16,010300000001,1," + std::string(64, 'P') + "#");
    const std::vector<std::string> servers = From("AT$SERVER1=");
    // The five server commands plus the custom line.
    ASSERT_EQ(servers.size(), 6u);
    EXPECT_EQ(servers[0], "AT$SERVER1=" + std::string(31, 't') + "," + std::string(127, 'h') + "," +
                              std::string(31, '1') + "#");
    EXPECT_EQ(servers[4], "AT$SERVER5=1," + std::string(127, 'H') + "," + std::string(31, '2') + "#");
}

// In these rows only values beginning with '1' ("1", "10") add the restart command. "0", "" and
// "01" do not.
TEST_F(WriteParamsTest, RestartAfterTheWriteWhenSettingsAskForIt) {
    const struct {
        const char* resetdev;
        bool restarted;
    } cases[] = {{"1", true}, {"10", true}, {"0", false}, {"", false}, {"01", false}};
    for (const auto& c : cases) {
        settings.SetRestart(c.resetdev);
        Commands().clear();
        EXPECT_EQ(Write(FullBlock()), Status::kOk) << c.resetdev;
        std::vector<std::string> expected = kFullWriteCommands;
        if (c.restarted) expected.push_back("AT$RESTART=1#");
        EXPECT_EQ(Commands(), expected) << '"' << c.resetdev << '"';
    }
}

// Unplugging when AT$HBTIME arrives must give kDeviceGone, with AT$HBTIME the last command sent.
TEST_F(WriteParamsTest, UnpluggedAdapterEndsTheWrite) {
    rig.dtu->onCommand = [&](const std::string& command) {
        if (command.starts_with("AT$HBTIME=")) rig.line->Unplug();
    };
    const Status outcome = Write(FullBlock());
    EXPECT_EQ(outcome, Status::kDeviceGone);
    EXPECT_EQ(Commands().back(), "AT$HBTIME=120#");
}

// A setting the line did not take whole ends the write: the device holds part
// of a command, and nothing, not even the restart, may follow it.
TEST_F(WriteParamsTest, SettingNotWrittenWholeEndsTheWrite) {
    // When AT$DBGMODE arrives, the line is set to stall after 5 bytes. The following
    // "AT$HBTIME=120#\r\n", 16 bytes long, is therefore cut to "AT$HB". The partial command is not
    // counted as received, so only the first 7 commands appear, and the status is kPartlySent.
    settings.SetRestart("1");
    rig.dtu->onCommand = [&](const std::string& command) {
        if (command == "AT$DBGMODE=1#") rig.line->HoldWritesAfter(5);
    };
    const Status outcome = Write(FullBlock());
    EXPECT_EQ(outcome, Status::kPartlySent);
    EXPECT_EQ(Commands(),
              std::vector<std::string>(kFullWriteCommands.begin(), kFullWriteCommands.begin() + 7));
    EXPECT_TRUE(rig.line->written.ends_with("AT$DBGMODE=1#\r\nAT$HB")) << rig.line->written;
    for (const char* said :
         {"CMD->AT$HBTIME=120#\r\n命令未完整发出(已发出5/16字节,写入超时),未等待应答\r\n",
          "错误[002]:设置AT$HBTIME=120#未完整发出,写入已停止:其余设置未发送,设备未重启...\n\r\n"})
        EXPECT_NE(rig.log.find(said), std::string::npos) << said << rig.log;
}

// A write that stopped says which settings the device took ("OK") and which
// were never sent, whatever stopped it.
TEST_F(WriteParamsTest, StoppedWriteSaysWhichSettingsReachedTheDevice) {
    // The last log line sorts the settings into those answered "OK", the one that stopped the
    // write, and those never sent. A setting answered "BUSY" is left out of the first group.
    // Groups the block omits are not named at all. The restart clause appears only in rows whose
    // settings asked for a restart.
    const std::string kAllServers = "SERVER1,SERVER2,SERVER3,SERVER4,SERVER5";
    const std::string kCollection = "MDBCOLL,MDBCMD=0,MDBCMD=1,MDBCMD=2,MDBCMD=3";
    const struct {
        const char* name;
        const char* restart;
        std::function<void(DtuRig&, DtuParams&)> fault;
        std::string said;
    } cases[] = {
        {"unplugged at HBTIME", "1", AfterSending("AT$HBTIME=", [](ScriptedLine& line) { line.Unplug(); }),
         "写入未完成:设备已接受UART,DFI,APN,WKPH,PSWDAUTH,DTUID,DBGMODE;HBTIME未完成;"
         "未发送HBHEAD,REDIALGAP,WKMODE,PHNO," +
             kCollection + "," + kAllServers + "和勾选的自定义命令,设备未重启\n"},
        {"refused in the collection list", "0",
         [](DtuRig& r, DtuParams&) {
             r.dtu->Answer(std::string("AT$MDBCMD=2,2C0A11700001,1,") + kPreambleGbk + "#", "ERROR,1\r\n");
         },
         "写入未完成:设备已接受UART,DFI,APN,WKPH,PSWDAUTH,DTUID,DBGMODE,HBTIME,HBHEAD,REDIALGAP,WKMODE,PHNO,"
         "MDBCOLL,MDBCMD=0,MDBCMD=1;MDBCMD=2未完成;未发送MDBCMD=3," +
             kAllServers + "和勾选的自定义命令\n"},
        {"a setting not taken is not named, the last one stopped", "1",
         [](DtuRig& r, DtuParams&) {
             r.dtu->Answer("AT$APN=UNINET,user1,secret#", "BUSY\r\n");
             r.dtu->Answer("AT$SERVER5=1,host5,7005#", "ERROR,2\r\n");
         },
         "写入未完成:设备已接受UART,DFI,WKPH,PSWDAUTH,DTUID,DBGMODE,HBTIME,HBHEAD,REDIALGAP,WKMODE,PHNO," +
             kCollection +
             ",SERVER1,SERVER2,SERVER3,SERVER4;SERVER5未完成;未发送勾选的自定义命令,设备未重启\n"},
        {"serial settings never taken, groups left out not named", "0",
         [](DtuRig& r, DtuParams& block) {
             r.dtu->Answer("AT$UART=115200,7,1,2,1#", "BUSY\r\n");
             CopyText(block.packetInterval, "");
             CopyText(block.workMode, "NONE");
         },
         "写入未完成:设备未接受任何设置;UART未完成;"
         "未发送APN,WKPH,PSWDAUTH,DTUID,DBGMODE,HBTIME,HBHEAD,REDIALGAP,WKMODE," +
             kCollection + "," + kAllServers + "和勾选的自定义命令\n"},
        {"not written whole at the first setting after the serial one", "0",
         AfterSending("AT$UART=", [](ScriptedLine& line) { line.HoldWritesAfter(0); }),
         "写入未完成:设备已接受UART;DFI未完成;"
         "未发送APN,WKPH,PSWDAUTH,DTUID,DBGMODE,HBTIME,HBHEAD,REDIALGAP,WKMODE,PHNO," +
             kCollection + "," + kAllServers + "和勾选的自定义命令\n"},
    };
    for (const auto& c : cases) {
        DtuRig fresh;
        fresh.dtu->otherwise = "OK\r\n";
        settings.SetRestart(c.restart);
        DtuParams block = FullBlock();
        // The fault may edit the block, so it runs before the block is copied into the rig.
        c.fault(fresh, block);
        fresh.params = block;
        EXPECT_FALSE(WriteDeviceParams(fresh.Device(), RecordingPages::kTickedLines).ok()) << c.name;
        // ends_with makes sure the summary is the final log line.
        EXPECT_TRUE(fresh.log.ends_with(c.said + "\r\n")) << c.name << ": the last line\n" << fresh.log;
    }
}

// Unplugging at the custom line must give kDeviceGone, and no restart command may be recorded
// after it.
TEST_F(WriteParamsTest, AdapterUnpluggedBeforeTheRestartIsReported) {
    settings.SetRestart("1");
    rig.dtu->onCommand = [&](const std::string& command) {
        if (command == RecordingPages::kCustomLine) rig.line->Unplug();
    };
    const Status outcome = Write(FullBlock());
    EXPECT_EQ(outcome, Status::kDeviceGone);
    EXPECT_EQ(Commands(), kFullWriteCommands) << "the restart cannot reach a device that is gone";
}

}  // namespace
