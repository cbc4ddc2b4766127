// quorvel-cli write --load from a parameter set written by hand (GBK, CRLF):
// the simulated DTU receives exactly the writer's commands, with the SMS
// authorisation derived from the password, since the file does not carry it.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/TempFolder.h"
#include "tests/cli/CliRig.h"
#include "tests/support/GbkText.h"

namespace {

constexpr int kExitOk = 0;

// Section "AT" as a user might type it, every key there: empty work numbers
// and channels (sent empty), and command 3 left behind by an earlier, larger
// save (ignored: the count is 2).
std::vector<std::string> ParameterSet(const std::string& smsPassword) {
    return {
        "[AT]",
        "AT_UART_BAUD=38400",
        "AT_UART_FLOW=ON",
        "AT_UART_PARITY=ODD",
        "AT_UART_DATABITS=8",
        "AT_UART_STOPBIT=1",
        "AT_DFI=50",
        "AT_GPRS_APN=CMNET",
        "AT_GPRS_USR=",
        "AT_GPRS_PWD=密码1",
        "AT_WKPH1=13900000001",
        "AT_WKPH2=",
        "AT_WKPH3=",
        "AT_WKPH4=",
        "AT_WKPH5=13900000005",
        "AT_PSWD=" + smsPassword,
        "AT_DTUID=00000000077",
        "AT_DTUID_HEX=0",
        "AT_DEBUG=OFF",
        "AT_BEATID=心跳",
        "AT_BEATID_HEX=0",
        "AT_BEATTIME=90",
        "AT_NET_RECONGAP=20",
        "AT_WKMODE=SR",
        "AT_SRID=13700002222",
        "AT_COLL_GAP=3",
        "AT_REPT_GAP=30",
        "AT_COLL_CMDNUM=2",
        "AT_NET_TCP=TCP",
        "AT_SVR1_ADDR=dtu.example.cn",
        "AT_SVR1_PORT=9000",
        "AT_SVR2_ADDR=10.1.1.2",
        "AT_SVR2_PORT=9002",
        "AT_SVR3_ADDR=10.1.1.3",
        "AT_SVR3_PORT=",
        "AT_SVR4_ADDR=",
        "AT_SVR4_PORT=",
        "AT_SVR5_ADDR=",
        "AT_SVR5_PORT=",
        "AT_MDBCMD1_ADDR=1",
        "AT_MDBCMD1_FUNC=03",
        "AT_MDBCMD1_REGADDR=10",
        "AT_MDBCMD1_REGNUM=20",
        "AT_MDBCMD1_TOKENTYPE=0",
        "AT_MDBCMD1_TOKEN=前导",
        "AT_MDBCMD2_ADDR=300",
        "AT_MDBCMD2_FUNC=10",
        "AT_MDBCMD2_REGADDR=70000",
        "AT_MDBCMD2_REGNUM=2",
        "AT_MDBCMD2_TOKENTYPE=1",
        "AT_MDBCMD2_TOKEN=ABCD",
        "AT_MDBCMD3_ADDR=9",
        "AT_MDBCMD3_FUNC=03",
    };
}

// What the writer sends for that set, the SMS authorisation line apart.
std::vector<std::string> Commands(const std::string& smsAuthLine) {
    return {
        "AT$UART=38400,8,1,1,1#",
        "AT$DFI=50#",
        "AT$APN=CMNET,," + Gbk("密码1") + "#",
        "AT$WKPH=13900000001,,,,13900000005#",
        smsAuthLine,
        "AT$DTUID=00000000077,0#",
        "AT$DBGMODE=0#",
        "AT$HBTIME=90#",
        "AT$HBHEAD=" + Gbk("心跳") + ",0#",
        "AT$REDIALGAP=20#",
        "AT$WKMODE=3#",
        "AT$PHNO=13700002222#",
        "AT$MDBCOLL=3,30#",
        "AT$MDBCMD=0#",
        "AT$MDBCMD=1,0103000A0014,0," + Gbk("前导") + "#",
        // 300 keeps its low 8 bits (2C), the function text "10" is decimal ten (0A),
        // 70000 keeps its low 16 bits (1170).
        "AT$MDBCMD=2,2C0A11700002,1,ABCD#",
        "AT$SERVER1=TCP,dtu.example.cn,9000#",
        "AT$SERVER2=1,10.1.1.2,9002#",
        "AT$SERVER3=0,10.1.1.3,#",
        "AT$SERVER4=0,,#",
        "AT$SERVER5=0,,#",
    };
}

struct PasswordCase {
    const char* name;
    std::string password;
    std::string smsAuthLine;
};

void PrintTo(const PasswordCase& c, std::ostream* out) {
    *out << c.name;
}

class CliWrite : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(CliWrite, LoadSendsTheParameterSetAsWritten) {
    const PasswordCase& c = GetParam();
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {}));
    std::vector<std::string> lines = {"[PC]", "COM=" + rig.sim.Path(), "BDRT=9600", "RESETDEV=0",
                                      "DEVCOM=串口2"};
    const std::vector<std::string> parameterSet = ParameterSet(c.password);
    lines.insert(lines.end(), parameterSet.begin(), parameterSet.end());
    rig.WriteConfig(GbkLines(lines));

    const CliResult run = rig.Run({"write", "--load"});
    EXPECT_EQ(run.status, kExitOk) << c.name << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.name;
    const std::vector<std::string> expected = Commands(c.smsAuthLine);
    EXPECT_EQ(rig.Received(expected), expected) << c.name;
    EXPECT_EQ(run.err.find("错误["), std::string::npos) << c.name << "\n" << run.err;
    for (const std::string& secret : {std::string("密码1"), std::string("8888")})
        EXPECT_EQ(run.err.find(secret), std::string::npos)
            << c.name << ": " << secret << " in clear in the log";
}

INSTANTIATE_TEST_SUITE_P(Cases, CliWrite,
                         ::testing::Values(PasswordCase{"WithPassword", "8888", "AT$PSWDAUTH=1,8888#"},
                                           PasswordCase{"WithoutPassword", "", "AT$PSWDAUTH=0#"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The settings file of a write test: the simulator's port, no restart, and the
// parameter set `set`.
std::string ConfigWithSet(const CliRig& rig, const std::vector<std::string>& set) {
    std::vector<std::string> lines = {"[PC]", "COM=" + rig.sim.Path(), "BDRT=9600", "RESETDEV=0",
                                      "DEVCOM=串口2"};
    lines.insert(lines.end(), set.begin(), set.end());
    return GbkLines(lines);
}

// --params FILE: the set comes from that file, not from the settings file.
TEST(CliWriteParams, LoadsTheSetFromTheParamsFile) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {}));
    rig.WriteConfig(ConfigWithSet(rig, ParameterSet("1111")));
    const std::string params = rig.sim.Folder() + "/customer.ini";
    WriteBytes(params, GbkLines(ParameterSet("8888")));

    const CliResult run = rig.Run({"write", "--load", "--params", params});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    const std::vector<std::string> expected = Commands("AT$PSWDAUTH=1,8888#");
    EXPECT_EQ(rig.Received(expected), expected);
}

// Exit 1 with the 006 line saying `why`; the port never opened, nothing sent.
void ExpectNothingLoaded(CliRig& rig, const CliResult& run, const std::string& name, const std::string& why) {
    EXPECT_EQ(run.status, 1) << name << "\n" << run.err;
    EXPECT_NE(run.err.find("错误[006]:配置文件读取失败"), std::string::npos) << name << "\n" << run.err;
    EXPECT_NE(run.err.find(why), std::string::npos) << name << "\n" << run.err;
    EXPECT_EQ(run.err.find("读取配置文件完成"), std::string::npos) << name << "\n" << run.err;
    EXPECT_EQ(run.err.find("打开"), std::string::npos) << name << ": the port is not opened\n" << run.err;
    EXPECT_EQ(rig.sim.ReceivedCommands(), std::vector<std::string>{}) << name;
}

// The parameter set with `key`'s line taken out, or with `value` instead.
std::vector<std::string> ParameterSetWith(const std::string& key, const std::optional<std::string>& value) {
    std::vector<std::string> set = ParameterSet("1111");
    const auto line =
        std::find_if(set.begin(), set.end(), [&](const std::string& l) { return l.starts_with(key + "="); });
    EXPECT_NE(line, set.end()) << key;
    if (value)
        *line = key + "=" + *value;
    else
        set.erase(line);
    return set;
}

// Lines as an editor saves them in UTF-8 with a byte-order mark, CRLF.
std::string Utf8WithMark(const std::vector<std::string>& lines) {
    std::string text = "\xEF\xBB\xBF";
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A set that is not there, or not whole, or holds what the device would get
// as '?', is said so; the port is never opened and nothing is sent, for a
// write, a comparison and a provisioning run alike.
TEST(CliWriteParams, MissingOrIncompleteSetSendsNothing) {
    const struct {
        const char* name;
        std::vector<std::string> extraArgs;
        std::vector<std::string> settingsSet;
        std::optional<std::string> paramsBytes;  // nothing: no such file
        const char* why;
    } cases[] = {
        {"--params file missing", {"--params"}, ParameterSet("1111"), std::nullopt, "文件不存在"},
        {"--params file without section AT",
         {"--params"},
         ParameterSet("1111"),
         "[PC]\r\nCOM=x\r\n",
         "没有[AT]节"},
        {"settings file without section AT", {}, {}, std::nullopt, "没有[AT]节"},
        {"--params file with an empty section AT",
         {"--params"},
         ParameterSet("1111"),
         "[AT]\r\n",
         "缺少38个键"},
        {"--params file with the serial keys only",
         {"--params"},
         ParameterSet("1111"),
         "[AT]\r\nAT_UART_BAUD=38400\r\nAT_UART_FLOW=ON\r\nAT_UART_PARITY=ODD\r\nAT_UART_DATABITS=8\r\n"
         "AT_UART_STOPBIT=1\r\n",
         "缺少33个键:AT_DFI,AT_GPRS_APN,AT_GPRS_USR,AT_GPRS_PWD,AT_WKPH1等"},
        {"settings file without the channel 5 port",
         {},
         ParameterSetWith("AT_SVR5_PORT", std::nullopt),
         std::nullopt,
         "缺少1个键:AT_SVR5_PORT"},
        {"settings file with a NUL in the APN",
         {},
         ParameterSetWith("AT_GPRS_APN", std::string("CM\0NET", 6)),
         std::nullopt,
         "AT_GPRS_APN的值含有空字符(NUL)"},
        {"--params file in UTF-8 with a character GBK lacks",
         {"--params"},
         ParameterSet("1111"),
         Utf8WithMark(ParameterSetWith("AT_DTUID", "ID😀X")),
         "AT_DTUID的值含有设备代码页(GBK)没有的字符"},
    };
    for (const auto& c : cases) {
        for (const std::string command : {"write", "diff", "provision"}) {
            const std::string name = std::string(c.name) + ", " + command;
            CliRig rig;
            ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {}));
            rig.WriteConfig(ConfigWithSet(rig, c.settingsSet));
            const std::string params = rig.sim.Folder() + "/customer.ini";
            if (c.paramsBytes) WriteBytes(params, *c.paramsBytes);
            const std::string manifest = rig.sim.Folder() + "/units.csv";
            WriteBytes(manifest, "unit,dtuId\r\nu1,A\r\n");
            std::vector<std::string> args = {command};
            if (command == "write") args.emplace_back("--load");
            if (command == "provision")
                args.insert(args.end(), {"--manifest", manifest, "--ports", rig.sim.Path()});
            args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
            if (!c.extraArgs.empty()) args.push_back(params);

            const CliResult run = rig.Run(args);
            ExpectNothingLoaded(rig, run, name, c.why);
        }
    }
}

}  // namespace
