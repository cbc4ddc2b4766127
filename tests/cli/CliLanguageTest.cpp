// quorvel-cli in English and in Chinese against the simulated DTU: the texts
// for people follow the language; what the device and scripts read (the
// commands sent, --json, the exit status) does not.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliRig.h"
#include "tests/support/ChineseText.h"
#include "tests/support/GbkText.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitWrongCommandLine = 2;

// The log lines that hold Chinese, the device's own words apart: the commands
// sent ("CMD->") and the answers ("ACK->") carry the device's values as they are.
std::vector<std::string> ChineseLines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("CMD->") && !line.starts_with("ACK->") && HoldsChinese(line))
            lines.push_back(line);
    return lines;
}

// A device whose heartbeat is Chinese text: it shows in the answers, and only there.
const SimStore kDeviceValues = {{"HBHEAD", Gbk("心跳包") + ",0"}};

// The settings file: the simulator's port, no restart, the device port
// `devicePort` ("串口1": with the handshake), and `extra` lines.
std::string Config(const CliRig& rig, const std::string& devicePort, const std::vector<std::string>& extra) {
    std::vector<std::string> lines = {"[PC]", "COM=" + rig.sim.Path(), "BDRT=9600", "RESETDEV=0",
                                      "DEVCOM=" + devicePort};
    lines.insert(lines.end(), extra.begin(), extra.end());
    return GbkLines(lines);
}

// One way of asking for English.
struct EnglishCase {
    const char* name;
    std::vector<std::string> args;          // in front of the command
    std::vector<std::string> settingLines;  // added to the settings file
    std::optional<std::string> lcAll;       // LC_ALL of the run
};

const EnglishCase kEnglishCases[] = {
    {"--lang en", {"--lang", "en"}, {}, std::nullopt},
    {"--lang=en", {"--lang=en"}, {}, std::nullopt},
    {"LC_ALL=en_US.UTF-8", {}, {}, "en_US.UTF-8"},
    {"[UI] LANGUAGE=en", {}, {"[UI]", "LANGUAGE=en"}, std::nullopt},
};

struct SimRun {
    CliResult result;
    std::vector<std::string> received;
};

SimRun RunOnSim(const std::vector<std::string>& simOptions, const std::vector<std::string>& settingLines,
                const std::optional<std::string>& lcAll, const std::vector<std::string>& args,
                const std::string& devicePort = "串口1") {
    CliRig rig;
    StartSimWithStore(rig.sim, simOptions, kDeviceValues);
    rig.WriteConfig(Config(rig, devicePort, settingLines));
    std::optional<ScopedEnvironment> locale;
    if (lcAll) locale.emplace("LC_ALL", *lcAll);
    SimRun run{rig.Run(args), {}};
    run.received = rig.sim.ReceivedCommands();
    return run;
}

std::vector<std::string> With(const std::vector<std::string>& front,
                              const std::vector<std::string>& command) {
    return Args({front, command});
}

TEST(CliLanguage, ReadLogsInEnglishAndPrintsTheSameBlock) {
    const SimRun chinese = RunOnSim({}, {}, std::nullopt, {"read", "--json"});
    ASSERT_EQ(chinese.result.status, kExitOk) << chinese.result.err;
    EXPECT_NE(chinese.result.err.find("请将模块上电"), std::string::npos) << chinese.result.err;
    EXPECT_NE(chinese.result.err.find("心跳包"), std::string::npos) << "the device's value in the log";

    for (const EnglishCase& c : kEnglishCases) {
        const SimRun english = RunOnSim({}, c.settingLines, c.lcAll, With(c.args, {"read", "--json"}));
        EXPECT_EQ(english.result.status, kExitOk) << c.name << "\n" << english.result.err;
        EXPECT_EQ(ChineseLines(english.result.err), std::vector<std::string>{}) << c.name << "\n"
                                                                                << english.result.err;
        EXPECT_NE(english.result.err.find("Please power up the module"), std::string::npos)
            << c.name << "\n"
            << english.result.err;
        EXPECT_NE(english.result.err.find("心跳包"), std::string::npos)
            << c.name << ": the device's value as it is";
        EXPECT_EQ(english.result.out, chinese.result.out) << c.name << ": --json is for programs";
        EXPECT_EQ(english.received, chinese.received) << c.name;
    }
}

// A write that ends well and one the device stops, each in both languages
// (without the handshake, which the read shows): the same commands reach the
// device and the same exit status comes back.
TEST(CliLanguage, WriteLogsInEnglishWithTheSameCommandsAndStatus) {
    const struct {
        const char* name;
        std::vector<std::string> simOptions;
        int status;
        const char* chineseLine;
        const char* englishLine;
    } cases[] = {
        {"written", {}, kExitOk, "波特率:9600, 打开成功", "opened at 9600 baud"},
        {"refused",
         {"--error", "DFI"},
         kExitFailed,
         "错误[002]:设备拒绝了设置AT$DFI=",
         "Error [002]: the device refused the setting AT$DFI="},
    };
    for (const auto& c : cases) {
        const SimRun chinese = RunOnSim(c.simOptions, {}, std::nullopt, {"write", "--defaults"}, "串口2");
        EXPECT_EQ(chinese.result.status, c.status) << c.name << "\n" << chinese.result.err;
        EXPECT_NE(chinese.result.err.find(c.chineseLine), std::string::npos) << c.name << "\n"
                                                                             << chinese.result.err;

        const SimRun english =
            RunOnSim(c.simOptions, {}, std::nullopt, {"--lang", "en", "write", "--defaults"}, "串口2");
        EXPECT_EQ(english.result.status, c.status) << c.name << "\n" << english.result.err;
        EXPECT_NE(english.result.err.find(c.englishLine), std::string::npos) << c.name << "\n"
                                                                             << english.result.err;
        EXPECT_EQ(ChineseLines(english.result.err), std::vector<std::string>{}) << c.name << "\n"
                                                                                << english.result.err;
        EXPECT_EQ(english.received, chinese.received) << c.name;
    }
}

// The command line names the language over the settings file and the locale.
TEST(CliLanguage, LangZhForcesChinese) {
    const SimRun run = RunOnSim({}, {"[UI]", "LANGUAGE=en"}, "en_US.UTF-8", {"--lang", "zh", "read"});
    EXPECT_EQ(run.result.status, kExitOk) << run.result.err;
    EXPECT_NE(run.result.err.find("请将模块上电"), std::string::npos) << run.result.err;
}

TEST(CliLanguage, LangTakesEnOrZhOnly) {
    for (const char* word : {"fr", "EN", ""}) {
        const CliResult run = RunProgram(QUORVEL_CLI, {"--lang", word, "ports"}, "", kCliRunLimitMs);
        EXPECT_EQ(run.status, kExitWrongCommandLine) << word << "\n" << run.err;
        EXPECT_NE(run.err.find("--lang"), std::string::npos) << word << "\n" << run.err;
    }
}

}  // namespace
