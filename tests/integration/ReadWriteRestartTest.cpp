// The restart at the end of a write when the settings file asks for it
// ("RESETDEV" of section "PC" begins with '1'): after every set command and
// after the ticked custom commands, as the very last line the device receives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/integration/ReadWriteRig.h"

namespace {

constexpr char kRestartLine[] = "AT$RESTART=1#";

// The settings file as a user leaves it: CRLF line ends, other keys around.
constexpr char kSettingsWithRestart[] =
    "[PC]\r\n"
    "COM=ttyUSB0\r\n"
    "BDRT=9600\r\n"
    "RESETDEV=1\r\n";

TEST(ReadWriteRestart, WriteEndsWithTheRestartAfterTheCustomCommands) {
    ReadWriteRig rig;
    rig.WriteSettings(kSettingsWithRestart);
    ASSERT_NO_FATAL_FAILURE(rig.Start({}));
    rig.TickCustomLine();
    ClearParams(rig.Block());
    ApplyParamDefaults(rig.Block());

    EXPECT_EQ(rig.Write(), Status::kOk) << rig.link.LogText();

    std::vector<std::string> expected = kDefaultBlockWrite;
    expected.insert(expected.end(), {kCustomLine, kRestartLine});
    EXPECT_EQ(rig.Received(expected), expected);
    EXPECT_EQ(rig.link.LogCount(std::string("CMD->") + kRestartLine), 1u) << rig.link.LogText();
}

}  // namespace
