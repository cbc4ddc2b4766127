// The device's log sink: device bytes one for one, text in two calls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/device/DeviceRig.h"

namespace {

TEST(LogLine, ShowsAtMost256Bytes) {
    DeviceRig rig;
    const std::string text(300, 'a');
    rig.device.LogLine(text.c_str());
    EXPECT_EQ(rig.log, (std::vector<std::string>{std::string(256, 'a') + "\r\n"}));
}

TEST(LogLine, WidensEachByteToTheCharacterOfTheSameCode) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string logged;
    } const cases[] = {
        {"ASCII", "CMD->AT", "CMD->AT\r\n"},
        {"GBK bytes are not decoded",
         "\xB4\xAE\xBF\xDA"
         "1",
         "\u00B4\u00AE\u00BF\u00DA"
         "1\r\n"},
        {"256 high bytes", std::string(256, '\xFF'),
         [] {
             std::string s;
             for (int i = 0; i < 256; ++i) s += "\u00FF";
             return s + "\r\n";
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRig rig;
        rig.device.LogLine(c.bytes.c_str());
        EXPECT_EQ(rig.log, (std::vector<std::string>{c.logged}));
    }
}

TEST(LogText, TextThenLineBreakInTwoCalls) {
    DeviceRig rig;
    rig.device.LogText("连接设备超时");
    EXPECT_EQ(rig.log, (std::vector<std::string>{"连接设备超时", "\r\n"}));
}

TEST(Log, WithoutSinkTextIsDropped) {
    DeviceRig rig;
    rig.device.onLog = nullptr;
    rig.device.LogLine("dropped");
    rig.device.LogText("dropped");
    char reply[CDtuDevice::kReplySize];
    EXPECT_EQ(rig.device.SendCommand("AT$VERSION?\r\n", reply), 0);
    EXPECT_TRUE(rig.log.empty());
}

}  // namespace
