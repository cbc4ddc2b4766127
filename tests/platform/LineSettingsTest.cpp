// Line settings that the port refuses fail the open and are shown at once.

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/OpenFailure.h"
#include "platform/UiHooks.h"
#include "platform/posix/LineSettings.h"
#include "tests/support/PrintResult.h"

namespace {

std::vector<std::string> shownBoxes;

void RecordBox(const char* text, const char* caption) {
    shownBoxes.push_back(std::string(caption) + "|" + text);
}

TEST(LineSettings, UnreadableSettingsFailTheOpenWithABox) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    shownBoxes.clear();
    SetMessageBoxHook(RecordBox);

    // A pipe has no line settings to read.
    EXPECT_EQ(ApplyLineSettings(pipeFds[0], 9600, "ttyUSB0"),
              OpenFailed(OpenFailure::kGetStateFailed, "ttyUSB0"));
    EXPECT_EQ(shownBoxes, std::vector<std::string>{"错误|获取串口状态错误!"});

    SetMessageBoxHook(nullptr);
    close(pipeFds[0]);
    close(pipeFds[1]);
}

// The simulator reads a terminal's speed through this: every classic code
// names its rate, and anything else none.
TEST(LineSettings, StandardRatesByTheirClassicCodes) {
    struct Case {
        speed_t code;
        uint32_t baud;
    };
    const Case cases[] = {{B300, 300},         {B1200, 1200}, {B9600, 9600}, {B115200, 115200},
                          {B4000000, 4000000}, {B0, 0},       {CBAUDEX, 0}};
    for (const Case& c : cases) EXPECT_EQ(StandardRate(c.code), c.baud) << "code " << c.code;
}

}  // namespace
