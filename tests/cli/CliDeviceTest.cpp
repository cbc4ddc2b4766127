// quorvel-cli against the simulated DTU: the handshake, free command lines,
// every way a run fails (exit 1), Ctrl-C during a handshake (exit 130), and
// the port released by every ending signal (exit 128 + the signal).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/TermiosLine.h"
#include "tests/cli/CliRig.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitStopped = 128 + SIGINT;
constexpr char kPowerUpRequest[] = "请将模块上电,以便可以进入配置模式...\n";
constexpr size_t kMaxLineBytes = 127;  // a free command line is cut to this before its "\r\n"

// Section "PC" asking for the handshake before every device command.
std::string HandshakeSettings() {
    return GbkLines({"[PC]", "DEVCOM=串口1"});
}

TEST(CliDevice, ConnectRunsTheHandshake) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {}));
    const CliResult run = rig.Run(Args({rig.PortArgs(), {"connect"}}));
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Occurrences(run.err, kPowerUpRequest), 1u) << run.err;
    EXPECT_EQ(Occurrences(run.err, "进入配置模式成功\n"), 1u) << run.err;
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.err;
    EXPECT_EQ(rig.Received({}), std::vector<std::string>{});
}

TEST(CliDevice, SendShowsEveryExchangeWithLineFeeds) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {}));
    const std::string longLine = "AT$NOTE=" + std::string(200, 'x');
    const CliResult run = rig.Run(Args({rig.PortArgs(), {"send", "AT$VERSION?", "AT$DFI?", longLine}}));
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "+VERSION:DTUSIM-1.0,QUORVEL SIMULATED DTU\n+DFI:100\nERROR,3\n") << "the answers";
    for (const char* line : {"CMD->AT$VERSION?\n", "ACK->+VERSION:DTUSIM-1.0,QUORVEL SIMULATED DTU\n",
                             "CMD->AT$DFI?\n", "ACK->+DFI:100\n"}) {
        EXPECT_EQ(Occurrences(run.err, line), 1u) << line << "\n" << run.err;
    }
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << "\"\\r\\n\" shows as \"\\n\"\n" << run.err;
    const std::vector<std::string> expected = {"AT$VERSION?", "AT$DFI?", longLine.substr(0, kMaxLineBytes)};
    EXPECT_EQ(rig.Received(expected), expected);
}

// A character the device code page lacks would go out as '?': no line at
// all is sent, not even the ones before it.
TEST(CliDevice, SendOfACharacterTheCodePageLacksSendsNothing) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {}));
    const CliResult run = rig.Run(Args({rig.PortArgs(), {"send", "AT$DFI?", "AT$DTUID=😀#"}}));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("错误:命令行\"AT$DTUID=😀#\"含有设备代码页(GBK)没有的字符,没有发送任何命令\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("打开"), std::string::npos) << "the port is not opened\n" << run.err;
    EXPECT_EQ(rig.sim.ReceivedCommands(), std::vector<std::string>{});
}

TEST(CliDevice, SendShowsCodePageTextAndEscapesControlCharacters) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {}));
    const CliResult run = rig.Run(
        Args({rig.PortArgs(), {"send", "AT$TEST=中文#", "AT$HBHEAD=心跳\x1b[2J\x07,0#", "AT$HBHEAD?"}}));
    EXPECT_EQ(run.status, kExitOk) << run.err;
    for (const char* line : {"CMD->AT$TEST=中文#\n", "CMD->AT$HBHEAD=心跳\\x1b[2J\\x07,0#\n",
                             "ACK->+HBHEAD:心跳\\x1b[2J\\x07,0\n"}) {
        EXPECT_EQ(Occurrences(run.err, line), 1u) << line << "\n" << run.err;
    }
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x07'), std::string::npos) << run.err;
    const std::vector<std::string> expected = {Gbk("AT$TEST=中文#"), Gbk("AT$HBHEAD=心跳\x1b[2J\x07,0#"),
                                               "AT$HBHEAD?"};
    EXPECT_EQ(rig.Received(expected), expected);
}

// --- exit status 1 ---------------------------------------------------------

struct FailureCase {
    const char* name;
    bool simulator;                       // false: no device at all
    std::vector<std::string> simOptions;  // the simulator's fault mode
    SimStore store;
    std::string settings;              // the settings file's bytes; empty: no file
    bool settingsFolderMissing;        // --config names a file in a folder that does not exist
    std::vector<std::string> command;  // after --config FILE [--port the simulator's terminal --baud 9600]
    const char* said;                  // a line on standard error
    size_t times;                      // how often it is said
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<FailureCase> FailureCases() {
    const SimStore twoCollectCmds = {{"MDBCMD1", "0103000A0014,0,ABC"}, {"MDBCMD2", "0203000B0001,0,DEF"}};
    return {
        {"RefusedPortName",
         false,
         {},
         {},
         "",
         false,
         {"--port", "/etc/passwd", "--baud", "9600", "read"},
         "原因:/etc/passwd不是串口名称或终端设备路径,没有打开任何设备\n",
         1},
        // Each attempt meets 600 bytes of boot messages without "+++" and gives up at once.
        {"HandshakeFails",
         true,
         {"--handshake-noise", "600"},
         {},
         HandshakeSettings(),
         false,
         {"read"},
         "连接设备超时\n",
         4},
        {"ReadWithoutUartAnswer",
         true,
         {"--answer-from", "UART:6"},
         {},
         "",
         false,
         {"read", "--json"},
         "错误[001]:参数读取失败...\n",
         1},
        {"ReadFailsAtTheDtuId",
         true,
         {"--error", "DTUID"},
         {},
         "",
         false,
         {"read", "--json"},
         "ACK->ERROR,1\n",
         1},
        {"ReadMeetsAMalformedCollectCmd",
         true,
         {"--bad-mdbcmd", "1"},
         twoCollectCmds,
         "",
         false,
         {"read", "--json"},
         "错误[003]:采集指令读取失败...\n",
         1},
        {"ReadUnplugged",
         true,
         {"--unplug-after", "2"},
         {},
         "",
         false,
         {"read", "--json"},
         "错误[005]:串口连接已断开...\n",
         1},
        {"WriteWithoutUartOk",
         true,
         {"--answer-from", "UART:6"},
         {},
         "",
         false,
         {"write", "--defaults"},
         "错误[002]:参数写入失败...\n",
         1},
        {"WriteSettingNotTaken",
         true,
         {"--busy", "HBTIME"},
         {},
         "",
         false,
         {"write", "--defaults"},
         "错误[002]:设备未接受设置AT$HBTIME=300#,参数写入失败...\n",
         1},
        {"WriteSettingRefused",
         true,
         {"--error", "HBTIME"},
         {},
         "",
         false,
         {"write", "--defaults"},
         "错误[002]:设备拒绝了设置AT$HBTIME=300#,写入已停止:其余设置未发送,设备未重启...\n",
         1},
        {"SaveCannotBeWritten", true, {}, {}, "", true, {"read", "--save"}, "错误[004]:配置文件写入失败(", 1},
        // What is saved must load: a '#' from the device is not saved.
        {"SaveOfAValueACommandCannotCarry",
         true,
         {},
         {{"DTUID", "DTU#1,0"}},
         "",
         false,
         {"read", "--save"},
         ",AT_DTUID的值含有\"#\",它会结束设备命令)...\n",
         1},
        {"NoSettingsFile",
         false,
         {},
         {},
         "",
         false,
         {"version"},
         "不存在,其中的串口(COM)和波特率(BDRT)无从读取\n",
         1},
    };
}

class CliFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CliFailure, ExitsWithStatus1AndSaysWhy) {
    const FailureCase& c = GetParam();
    CliRig rig;
    std::vector<std::string> args;
    if (c.simulator) {
        ASSERT_NO_FATAL_FAILURE(StartSimWithStore(rig.sim, c.simOptions, c.store)) << c.name;
        args = rig.PortArgs();
    }
    if (c.settingsFolderMissing) rig.SetConfigPath(rig.sim.Folder() + "/no-such-folder/config.ini");
    if (!c.settings.empty()) rig.WriteConfig(c.settings);
    args.insert(args.end(), c.command.begin(), c.command.end());

    const CliResult run = rig.Run(args);
    EXPECT_EQ(run.status, kExitFailed) << c.name << "\n" << run.err;
    EXPECT_EQ(Occurrences(run.err, c.said), c.times) << c.name << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.name << ": no block is printed for a run that failed";
}

INSTANTIATE_TEST_SUITE_P(Cases, CliFailure, ::testing::ValuesIn(FailureCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Ctrl-C ----------------------------------------------------------------

TEST(CliDevice, CtrlCDuringTheHandshakeExitsWith130) {
    struct Case {
        const char* name;
        std::string settings;
        const char* command;
    };
    const Case cases[] = {
        {"connect", "", "connect"},
        {"read with the handshake first", HandshakeSettings(), "read"},
    };
    for (const Case& c : cases) {
        CliRig rig;
        ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {"--no-handshake"})) << c.name;
        if (!c.settings.empty()) rig.WriteConfig(c.settings);
        const CliResult run = rig.Run(Args({rig.PortArgs(), {c.command}}), kPowerUpRequest);
        EXPECT_EQ(run.status, kExitStopped) << c.name << "\n" << run.err;
        EXPECT_EQ(rig.Received({}), std::vector<std::string>{}) << c.name;
    }
}

}  // namespace

namespace {

// The terminal's exclusive flag and whether some process holds its lock, seen
// through a descriptor of our own (root passes a set flag).
struct PortHold {
    bool exclusive = true;
    bool locked = true;
};

PortHold HoldOf(const std::string& path) {
    PortHold hold;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return hold;
    int flag = 1;
    if (::ioctl(fd, TIOCGEXCL, &flag) == 0) hold.exclusive = flag != 0;
    hold.locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return hold;
}

TEST(CliDevice, EndingSignalReleasesThePortAndExitsWith128PlusIt) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        CliRig rig;
        ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {"--late", "200"}));
        const CliResult run = rig.Run(Args({rig.PortArgs(), {"read"}}), "CMD->AT$UART?", signal);
        EXPECT_EQ(run.status, 128 + signal) << run.err;
        const PortHold hold = HoldOf(rig.sim.Path());
        EXPECT_FALSE(hold.exclusive) << "the exclusive flag is cleared";
        EXPECT_FALSE(hold.locked) << "the lock is released";
    }
}

// Whether a normal user (nobody, from a child of ours) can open `path` within
// a few seconds; only root can make one.
bool NormalUserOpens(const std::string& path) {
    if (::chmod(path.c_str(), 0666) != 0) return false;
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
        const bool opened =
            WaitUntil(kCliTraceWaitMs, [&] { return MakeTermiosLine()->Open(path, 9600).ok(); });
        ::_exit(opened ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// SIGKILL cannot be caught: the exclusive flag stays on the terminal, with no
// lock behind it. The simulator clears such a flag, as a real port loses it
// with its last descriptor, so a normal user opens the port again too.
TEST(CliDevice, PortLeftBehindBySigkillIsOpenedAgain) {
    CliRig rig;
    constexpr int kLateMs = 200;
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {"--late", std::to_string(kLateMs)}));
    const CliResult killed = rig.Run(Args({rig.PortArgs(), {"read"}}), "CMD->AT$UART?", SIGKILL);
    EXPECT_EQ(killed.status, 128 + SIGKILL) << killed.err;
    // The answer to the cut command is still on its way; let it reach the line
    // before the next run opens it, or it could be taken for that run's answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * kLateMs));
    if (::geteuid() == 0) {
        EXPECT_TRUE(NormalUserOpens(rig.sim.Path()));
    }

    const CliResult next = rig.Run(Args({rig.PortArgs(), {"send", "AT$DFI?"}}));
    EXPECT_EQ(next.status, kExitOk) << next.err;
    EXPECT_EQ(Occurrences(next.err, "ACK->+DFI:100\n"), 1u) << next.err;
}

}  // namespace
