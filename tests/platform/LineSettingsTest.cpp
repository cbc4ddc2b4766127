// Line settings that the port refuses fail the open and are shown at once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/LineSettings.h"
#include "platform/OpenFailure.h"
#include "platform/UiHooks.h"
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

}  // namespace
