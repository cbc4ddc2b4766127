// quorvel-cli write --verify and diff against the simulated DTU: a device that
// keeps what was written compares equal (a register address in another
// spelling included), one that answers "OK" to a setting
// but keeps its old value is caught, in text and in JSON.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliRig.h"
#include "tests/cli/JsonReader.h"
#include "tests/cli/ParameterSetLines.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitDiffers = 3;

void WriteConfig(const CliRig& rig) {
    rig.WriteConfig(GbkLines(Joined(PcSection(rig.sim.Path(), true, true), FullParameterSet())));
}

TEST(CliVerify, DeviceThatKeepsTheSetIsEqual) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {}));
    WriteConfig(rig);

    const CliResult write = rig.Run({"--fast", "write", "--load", "--verify"});
    EXPECT_EQ(write.status, kExitOk) << write.out << write.err;
    EXPECT_EQ(write.out, "");
    // The restart after the write ended configuration mode: the read back began with a handshake.
    EXPECT_EQ(Occurrences(write.err, "进入配置模式成功"), 2u) << write.err;

    const CliResult diff = rig.Run({"diff", "--fast"});
    EXPECT_EQ(diff.status, kExitOk) << diff.err;
    EXPECT_EQ(diff.out, "");
    const CliResult json = rig.Run({"diff", "--json", "--fast"});
    EXPECT_EQ(json.status, kExitOk) << json.err;
    EXPECT_EQ(json.out, "{\"equal\":true,\"differences\":[]}\n");
}

TEST(CliVerify, SettingTheDeviceDidNotKeepIsCaught) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {"--ignore", "DTUID", "--ignore", "APN"}));
    WriteConfig(rig);

    const CliResult write = rig.Run({"write", "--load", "--verify", "--fast"});
    EXPECT_EQ(write.status, kExitDiffers) << write.err;
    const std::string expected =
        "apn: CMIOT -> CMNET\n"
        "apnUser: iot -> \n"
        "apnPassword: ****** -> \n"
        "dtuId: 00000000077 -> 00000000001\n";
    EXPECT_EQ(write.out, expected);

    const CliResult diff = rig.Run({"diff", "--fast"});
    EXPECT_EQ(diff.status, kExitDiffers) << diff.err;
    EXPECT_EQ(diff.out, expected);

    const CliResult json = rig.Run({"--fast", "diff", "--json", "--show-secrets"});
    EXPECT_EQ(json.status, kExitDiffers) << json.err;
    JsonValue value;
    std::string error;
    ASSERT_TRUE(ParseJson(json.out, value, error)) << error << "\n" << json.out;
    EXPECT_EQ(value.keys, (std::vector<std::string>{"equal", "differences"}));
    ASSERT_NE(value.Member("equal"), nullptr);
    EXPECT_FALSE(value.Member("equal")->boolean);
    const JsonValue* differences = value.Member("differences");
    ASSERT_NE(differences, nullptr);
    ASSERT_EQ(differences->items.size(), 4u) << json.out;
    const JsonValue& password = differences->items[2];
    EXPECT_EQ(password.keys, (std::vector<std::string>{"field", "expected", "device"}));
    EXPECT_EQ(password.Member("field")->text, "apnPassword");
    EXPECT_EQ(password.Member("expected")->text, "pw1234");
    EXPECT_EQ(password.Member("device")->text, "");
}

// A device's value is shown in a difference line as in the log: escape
// sequences written as "\x1b", not sent to the terminal.
TEST(CliVerify, ControlCharactersOfTheDeviceAreShownEscaped) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSimWithStore(rig.sim, {}, {{"HBHEAD", Gbk("心跳\x1b[2J\x07,0")}}));
    WriteConfig(rig);
    const CliResult diff = rig.Run({"diff", "--fast"});
    EXPECT_EQ(diff.status, kExitDiffers) << diff.err;
    EXPECT_NE(diff.out.find(" -> 心跳\\x1b[2J\\x07\n"), std::string::npos) << diff.out;
    EXPECT_EQ(diff.out.find('\x1b'), std::string::npos) << diff.out;
}

TEST(CliVerify, FailedReadIsExitOne) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {"--error", "HBTIME"}));
    WriteConfig(rig);
    const CliResult diff = rig.Run({"diff", "--fast"});
    EXPECT_EQ(diff.status, 1) << diff.err;
    EXPECT_EQ(diff.out, "");
}

}  // namespace
