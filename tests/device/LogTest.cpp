// The device's log sink: device lines decoded from the code page, text in two
// calls, control characters shown escaped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "tests/device/DeviceRig.h"

namespace {

// LogLine cuts its input at 256 bytes before it adds the line break, so 300 bytes come out as 256
// bytes plus "\r\n" in a single sink call.
TEST(LogLine, ShowsAtMost256Bytes) {
    DeviceRig rig;
    const std::string text(300, 'a');
    rig.device.LogLine(text.c_str());
    EXPECT_EQ(rig.log, (std::vector<std::string>{std::string(256, 'a') + "\r\n"}));
}

TEST(LogLine, DecodesTheDeviceCodePageAndEscapesControlCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string logged;
    } const cases[] = {
        {"ASCII", "CMD->AT", "CMD->AT\r\n"},
        {"GBK is decoded", "CMD->AT$TEST=\xD6\xD0\xCE\xC4#", "CMD->AT$TEST=中文#\r\n"},
        {"256 bytes of GBK are 128 characters",
         [] {
             std::string s;
             // 150 two-byte characters make 300 bytes. The 256-byte cut falls on a character
             // boundary and leaves exactly 128 characters.
             for (int i = 0; i < 150; ++i) s += "\xB4\xAE";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 128; ++i) s += "串";
             return s + "\r\n";
         }()},
        {"a byte invalid in GBK is marked", "A\xFF", "A\uFFFD\r\n"},
        {"escape sequence, bell and delete shown escaped", "ACK->\x1b[2J\x07x\x7f",
         "ACK->\\x1b[2J\\x07x\\x7f\r\n"},
        {"tab and line ends kept, a lone carriage return escaped", "ACK->a\tb\rc\r\nd\n",
         "ACK->a\tb\\x0dc\r\nd\n\r\n"},
    };
    // Only tab, LF and a CR directly followed by LF are kept as they are; a lone CR, the other C0
    // controls and DEL are written as \xNN.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRig rig;
        rig.device.LogLine(c.bytes.c_str());
        EXPECT_EQ(rig.log, (std::vector<std::string>{c.logged}));
    }
}

TEST(LogText, ControlCharactersShownEscaped) {
    DeviceRig rig;
    // LogText escapes the same control characters as LogLine, but it passes the text and the line
    // break to the sink as two calls.
    rig.device.LogText("工作模式\"\x1b]0;x\x07\"\n");
    EXPECT_EQ(rig.log, (std::vector<std::string>{"工作模式\"\\x1b]0;x\\x07\"\n", "\r\n"}));
}

// C1 controls (U+0080 to U+009F) drive a terminal as the C0 ones do: 0x9B
// alone is CSI. A single-byte code page decodes the byte to that character.
TEST(LogLine, C1ControlCharactersShownEscapedAsTheC0Ones) {
    struct Case {
        const char* name;
        const char* codePage;
        std::string bytes;
        std::string logged;
    } const cases[] = {
        {"CSI, NEL and a letter under Latin-1", "ISO-8859-1",
         "ACK->\x9b"
         "2J\x85x\xe9\xa0",
         "ACK->\\x9b2J\\x85x\u00e9\u00a0\r\n"},
        {"the first and last C1 under Latin-1", "ISO-8859-1", "\x80-\x9f", "\\x80-\\x9f\r\n"},
        {"UTF-8 devices send them as two bytes", "UTF-8", "a\u009b31m\u0080b\u00a0",
         "a\\x9b31m\\x80b\u00a0\r\n"},
    };
    // Under UTF-8, U+009B arrives as two bytes yet is logged as \x9b, so the escape follows the
    // decoded character and not the raw byte.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The code page is a process-wide setting that every later rig inherits; a failed EXPECT
        // does not stop the loop, so the reset to GBK below still runs.
        EXPECT_TRUE(SetDeviceCodePage(c.codePage));
        DeviceRig rig;
        rig.device.LogLine(c.bytes.c_str());
        EXPECT_EQ(rig.log, (std::vector<std::string>{c.logged}));
    }
    SetDeviceCodePage("GBK");
}

TEST(LogText, TextThenLineBreakInTwoCalls) {
    DeviceRig rig;
    rig.device.LogText("连接设备超时");
    EXPECT_EQ(rig.log, (std::vector<std::string>{"连接设备超时", "\r\n"}));
}

TEST(Log, WithoutSinkTextIsDropped) {
    DeviceRig rig;
    // With the sink set to null, LogLine, LogText and a whole SendCommand run call nothing, and
    // the rig's log stays empty.
    rig.device.onLog = nullptr;
    rig.device.LogLine("dropped");
    rig.device.LogText("dropped");
    char reply[CDtuDevice::kReplySize];
    EXPECT_TRUE(rig.device.SendCommand("AT$VERSION?\r\n", reply).ok());
    EXPECT_TRUE(rig.log.empty());
}

}  // namespace
