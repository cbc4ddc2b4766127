// quorvel-cli read against a simulated DTU holding non-default values: the
// block as JSON (key order, Chinese text decoded, passwords masked or shown)
// and the parameter set stored by --save beside a hand-written section "PC".

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "settings/TempFolder.h"
#include "tests/cli/CliRig.h"
#include "tests/cli/JsonReader.h"
#include "tests/support/GbkText.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

constexpr int kExitOk = 0;

// The device's values, as the simulator stores the last setting of each group.
SimStore DeviceValues() {
    return {
        {"UART", "19200,8,1,1,1"},  // parity digit 1: ODD; the flow field is not read
        {"DFI", "80"},
        {"APN", "CMIOT,iotuser," + Gbk("pw密码")},
        {"WKPH", "13900000001,13900000002,,,"},
        {"PSWDAUTH", "1,8888"},
        {"DTUID", "00000000042,0"},
        {"DBGMODE", "1"},
        {"HBTIME", "60"},
        {"HBHEAD", Gbk("心跳包") + ",0"},
        {"REDIALGAP", "15"},
        {"WKMODE", "3"},
        {"PHNO", "13700001111"},
        {"MDBCOLL", "5,120"},
        {"MDBCMD1", "010300000001,0," + Gbk("前导码")},
        {"MDBCMD2", "FF101F40007D,1,A1B2"},
        {"SERVER1", "UDP,iot.example.cn,7000"},
        {"SERVER2", "1,10.0.0.2,7002"},
        {"SERVER3", "0,10.0.0.3,7003"},  // off: its address is not shown
    };
}

const std::vector<std::string> kBlockKeys = {
    "uartBaud",
    "uartFlowControl",
    "uartDataBits",
    "uartParity",
    "uartStopBits",
    "channelProtocol",
    "apn",
    "apnUser",
    "apnPassword",
    "channel1Address",
    "channel1Port",
    "dtuId",
    "dtuIdHex",
    "heartbeatInterval",
    "heartbeatContent",
    "heartbeatHex",
    "dtuPhone",
    "packetInterval",
    "debugMode",
    "workMode",
    "reconnectInterval",
    "smsAuthNumbers",
    "smsPassword",
    "smsAuthEnabled",
    "channels",
    "reportInterval",
    "collectInterval",
    "collectCount",
    "collectCmds",
};
const std::vector<std::string> kChannelKeys = {"enabled", "address", "port"};
const std::vector<std::string> kCollectCmdKeys = {"deviceAddress", "functionCode", "registerAddress",
                                                  "registerCount", "preamble",     "preambleType"};

// The text of member `key`, or a note saying what it is instead.
std::string TextOf(const JsonValue& object, const std::string& key) {
    const JsonValue* member = object.Member(key);
    if (member == nullptr) return "<missing>";
    if (member->kind != JsonValue::Kind::String) return "<not a string>";
    return member->text;
}

double NumberOf(const JsonValue& object, const std::string& key) {
    const JsonValue* member = object.Member(key);
    EXPECT_TRUE(member && member->kind == JsonValue::Kind::Number) << key;
    return member && member->kind == JsonValue::Kind::Number ? member->number : -1;
}

// Parses standard output as one JSON object and checks its shape: the keys of
// the block, of each channel and of each collection command, in their order.
void ParseBlock(const std::string& out, JsonValue& block) {
    std::string error;
    ASSERT_TRUE(ParseJson(out, block, error)) << error << "\n" << out;
    ASSERT_EQ(block.kind, JsonValue::Kind::Object) << out;
    EXPECT_EQ(block.keys, kBlockKeys);

    const JsonValue* numbers = block.Member("smsAuthNumbers");
    ASSERT_TRUE(numbers && numbers->kind == JsonValue::Kind::Array);
    ASSERT_EQ(numbers->items.size(), 5u);
    for (const JsonValue& number : numbers->items) EXPECT_EQ(number.kind, JsonValue::Kind::String);

    const JsonValue* channels = block.Member("channels");
    ASSERT_TRUE(channels && channels->kind == JsonValue::Kind::Array);
    ASSERT_EQ(channels->items.size(), 4u);
    for (const JsonValue& channel : channels->items) EXPECT_EQ(channel.keys, kChannelKeys);

    const JsonValue* cmds = block.Member("collectCmds");
    ASSERT_TRUE(cmds && cmds->kind == JsonValue::Kind::Array);
    for (const JsonValue& cmd : cmds->items) EXPECT_EQ(cmd.keys, kCollectCmdKeys);
}

// The values every read of DeviceValues() gives, passwords aside.
void ExpectDeviceValues(const JsonValue& block) {
    const std::pair<const char*, const char*> texts[] = {
        {"uartBaud", "19200"},
        {"uartFlowControl", "OFF"},
        {"uartParity", "ODD"},
        {"apn", "CMIOT"},
        {"apnUser", "iotuser"},
        {"dtuIdHex", "0"},
        {"heartbeatContent", "心跳包"},
        {"dtuPhone", "13700001111"},
        {"debugMode", "ON"},
        {"workMode", "SR"},
        {"smsAuthEnabled", "1"},
        {"channel1Address", "iot.example.cn"},
        {"reportInterval", "120"},
        {"collectInterval", "5"},
    };
    for (const auto& [key, value] : texts) EXPECT_EQ(TextOf(block, key), value) << key;
    EXPECT_EQ(NumberOf(block, "collectCount"), 2);

    const std::vector<JsonValue>& channels = block.Member("channels")->items;
    EXPECT_EQ(NumberOf(channels[0], "enabled"), 1);
    EXPECT_EQ(TextOf(channels[0], "address"), "10.0.0.2");
    EXPECT_EQ(NumberOf(channels[1], "enabled"), 0);
    EXPECT_EQ(TextOf(channels[1], "address"), "");

    const std::vector<JsonValue>& cmds = block.Member("collectCmds")->items;
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(TextOf(cmds[0], "preamble"), "前导码");
    EXPECT_EQ(TextOf(cmds[1], "deviceAddress"), "255");
    EXPECT_EQ(TextOf(cmds[1], "functionCode"), "16") << "function sixteen, as decimal";
    EXPECT_EQ(TextOf(cmds[1], "registerAddress"), "8000");
    EXPECT_EQ(TextOf(cmds[1], "preambleType"), "1");
}

TEST(CliRead, JsonIsTheBlockWithPasswordsMasked) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSimWithStore(rig.sim, {}, DeviceValues()));
    const CliResult run = rig.Run(Args({rig.PortArgs(), {"read", "--json"}}));
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_TRUE(run.out.ends_with("}\n")) << run.out;

    JsonValue block;
    ASSERT_NO_FATAL_FAILURE(ParseBlock(run.out, block));
    ExpectDeviceValues(block);
    EXPECT_EQ(TextOf(block, "apnPassword"), "****") << "one '*' per character";
    EXPECT_EQ(TextOf(block, "smsPassword"), "****");
    for (const std::string& secret : {std::string("pw密码"), std::string("8888")}) {
        EXPECT_EQ(run.out.find(secret), std::string::npos) << secret;
        EXPECT_EQ(run.err.find(secret), std::string::npos) << secret;
    }
}

// The keys SaveParamFile writes into a new section, in its order, with the
// values read from DeviceValues(), byte for byte in GBK.
std::string SavedSection() {
    std::vector<std::string> lines = {
        "[AT]",
        "AT_UART_BAUD=19200",
        "AT_UART_FLOW=OFF",
        "AT_UART_PARITY=ODD",
        "AT_UART_DATABITS=8",
        "AT_UART_STOPBIT=1",
        "AT_DFI=80",
        "AT_GPRS_APN=CMIOT",
        "AT_GPRS_USR=iotuser",
        "AT_GPRS_PWD=pw密码",
        "AT_WKPH1=13900000001",
        "AT_WKPH2=13900000002",
        "AT_WKPH3=",
        "AT_WKPH4=",
        "AT_WKPH5=",
        "AT_PSWD=8888",
        "AT_DTUID=00000000042",
        "AT_DTUID_HEX=0",
        "AT_DEBUG=ON",
        "AT_BEATID=心跳包",
        "AT_BEATID_HEX=0",
        "AT_BEATTIME=60",
        "AT_NET_RECONGAP=15",
        "AT_WKMODE=SR",
        "AT_SRID=13700001111",
        "AT_COLL_GAP=5",
        "AT_REPT_GAP=120",
        "AT_COLL_CMDNUM=2",
        "AT_NET_TCP=UDP",
        "AT_SVR1_ADDR=iot.example.cn",
        "AT_SVR1_PORT=7000",
        "AT_SVR2_ADDR=10.0.0.2",
        "AT_SVR2_PORT=7002",
        "AT_SVR3_ADDR=",
        "AT_SVR3_PORT=",
        "AT_SVR4_ADDR=",
        "AT_SVR4_PORT=",
        "AT_SVR5_ADDR=",
        "AT_SVR5_PORT=",
        "AT_MDBCMD1_ADDR=1",
        "AT_MDBCMD1_FUNC=03",
        "AT_MDBCMD1_REGADDR=0",
        "AT_MDBCMD1_REGNUM=1",
        "AT_MDBCMD1_TOKENTYPE=0",
        "AT_MDBCMD1_TOKEN=前导码",
        "AT_MDBCMD2_ADDR=255",
        "AT_MDBCMD2_FUNC=16",
        "AT_MDBCMD2_REGADDR=8000",
        "AT_MDBCMD2_REGNUM=125",
        "AT_MDBCMD2_TOKENTYPE=1",
        "AT_MDBCMD2_TOKEN=A1B2",
    };
    return GbkLines(lines);
}

// The port comes from section "PC" of the file itself (no --port): the file
// is the one a user keeps, comments and all, and only section "AT" is added.
TEST(CliRead, SaveStoresSectionAtAndKeepsTheRestOfTheFile) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSimWithStore(rig.sim, {}, DeviceValues()));
    const std::string userFile = GbkLines({
        "; 配置文件 - 手工编写",
        "[PC]",
        "COM=" + rig.sim.Path(),
        "BDRT=9600",
        "; 重启: 0 不重启",
        "RESETDEV=0",
        "DEVCOM=串口2",
        "",
    });
    rig.WriteConfig(userFile);

    const CliResult run = rig.Run({"read", "--json", "--show-secrets", "--save"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    JsonValue block;
    ASSERT_NO_FATAL_FAILURE(ParseBlock(run.out, block));
    ExpectDeviceValues(block);
    EXPECT_EQ(TextOf(block, "apnPassword"), "pw密码");
    EXPECT_EQ(TextOf(block, "smsPassword"), "8888");

    const std::string saved = ReadBytes(rig.ConfigPath());
    ASSERT_GE(saved.size(), userFile.size());
    EXPECT_EQ(saved.substr(0, userFile.size()), userFile) << "the user's lines stay byte for byte";
    EXPECT_EQ(saved.substr(userFile.size()), SavedSection());
    EXPECT_EQ(Occurrences(run.err, "写入配置文件完成"), 1u) << run.err;
}

// --params FILE: the set goes to that file, in the settings file's form; the
// settings file stays as the user left it.
TEST(CliRead, SaveWithParamsWritesThatFileOnly) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSimWithStore(rig.sim, {}, DeviceValues()));
    const std::string userFile = GbkLines({"[PC]", "COM=" + rig.sim.Path(), "BDRT=9600", "DEVCOM=串口2"});
    rig.WriteConfig(userFile);
    const std::string params = rig.sim.Folder() + "/customer.ini";

    const CliResult run = rig.Run({"read", "--save", "--params", params});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(ReadBytes(params), SavedSection());
    EXPECT_EQ(ReadBytes(rig.ConfigPath()), userFile);
}

// A settings file that cannot be read is said so, and why; nothing is sent.
// A fresh account, no --config: the user's settings folder does not exist yet,
// and the first save makes it (for its owner only).
TEST(CliRead, FirstSaveOnAFreshAccountMakesTheSettingsFolder) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSimWithStore(rig.sim, {}, DeviceValues()));
    const std::string configHome = rig.sim.Folder() + "/conf";
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", configHome);
    const CliResult run =
        RunProgram(QUORVEL_CLI, Args({rig.PortArgs(), {"read", "--save"}}), "", kCliRunLimitMs, SIGINT);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(ReadBytes(configHome + "/quorvel/config.ini"), SavedSection());
    struct stat info {};
    ASSERT_EQ(stat((configHome + "/quorvel").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(CliRead, UnreadableSettingsFileIsSaid) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {}));
    rig.SetConfigPath(rig.sim.Folder());
    const CliResult run = rig.Run(Args({{"read"}, rig.PortArgs()}));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("错误:无法读取配置文件" + rig.sim.Folder() + ",它是一个文件夹"), std::string::npos)
        << run.err;
    EXPECT_EQ(rig.sim.ReceivedCommands(), std::vector<std::string>{});
}

// A device that ends its answers with "\n" alone: no field keeps the line
// feed, and the set read saves as any other.
TEST(CliRead, LineFeedEndingsStayOutOfTheFields) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSimWithStore(rig.sim, {"--lf"}, DeviceValues()));
    const std::string userFile = GbkLines({"[PC]", "DEVCOM=串口2"});
    rig.WriteConfig(userFile);

    const CliResult run = rig.Run(Args({{"read", "--json", "--show-secrets", "--save"}, rig.PortArgs()}));
    ASSERT_EQ(run.status, kExitOk) << run.err;
    JsonValue block;
    ASSERT_NO_FATAL_FAILURE(ParseBlock(run.out, block));
    ExpectDeviceValues(block);
    EXPECT_EQ(ReadBytes(rig.ConfigPath()), userFile + SavedSection());
}

// A read that does not complete prints and saves nothing: a later write of a
// half-read set would blank the device's remaining settings.
TEST(CliRead, IncompleteReadPrintsAndSavesNothing) {
    const struct {
        const char* name;
        std::vector<std::string> options;
    } cases[] = {
        {"unplugged during the read", {"--unplug-after", "12"}},
        {"a query answered late", {"--late-answer", "APN:400"}},
        {"a query answered without its line", {"--answer-from", "WKPH:2"}},
    };
    for (const auto& c : cases) {
        CliRig rig;
        ASSERT_NO_FATAL_FAILURE(StartSimWithStore(rig.sim, c.options, DeviceValues())) << c.name;
        const std::string userFile = GbkLines({"[PC]", "DEVCOM=串口2"});
        rig.WriteConfig(userFile);

        const CliResult run = rig.Run(Args({{"read", "--json", "--show-secrets", "--save"}, rig.PortArgs()}));
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(ReadBytes(rig.ConfigPath()), userFile) << c.name;
        EXPECT_EQ(Occurrences(run.err, "错误[001]:参数读取失败..."), 1u) << c.name << "\n" << run.err;
    }
}

}  // namespace
