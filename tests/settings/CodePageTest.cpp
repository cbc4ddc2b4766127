/*
 * Checks the device code page conversions: device bytes to UTF-8 with replacements for what does
 * not decode, UTF-8 to device bytes with '?' for what the code page lacks, fixed-size fields cut
 * at character boundaries, conversion between named encodings, strict UTF-8 checks and switching
 * the code page. The code page is process-wide state whose default is GBK, so the fixture's
 * TearDown sets GBK back after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/CodePage.h"

namespace {

// Default code-page bytes for the commented text, used both as decoder input and as expected
// encoder output.
constexpr std::string_view kSerialPort1Gbk =
    "\xB4\xAE\xBF\xDA"
    "1";  // 串口1
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

class CodePageTest : public testing::Test {
protected:
    // ASSERT makes a refused reset fail the test, so a switched code page cannot pass unnoticed
    // into the next test.
    void TearDown() override { ASSERT_TRUE(SetDeviceCodePage("GBK")); }
};

TEST_F(CodePageTest, GbkIsTheDefault) {
    EXPECT_EQ(DeviceCodePage(), "GBK");
}

TEST_F(CodePageTest, DeviceBytesToUtf8) {
    struct Case {
        const char* name;
        std::string_view bytes;
        std::string expected;
    };
    const std::string r(kReplacement);
    // Each bad byte is replaced on its own and decoding resumes at the next byte: in "\x81 x" the
    // lead byte gets one replacement and the space it cannot pair with is kept, and after two bad
    // bytes the following pair still decodes.
    const Case cases[] = {
        {"串口1", kSerialPort1Gbk, "串口1"},
        {"宋体", "\xCB\xCE\xCC\xE5", "宋体"},
        {"ASCII command", "AT$UART=9600,8,0,1,0#\r\n", "AT$UART=9600,8,0,1,0#\r\n"},
        {"empty", "", ""},
        {"lone FF between letters",
         "A\xFF"
         "B",
         "A" + r + "B"},
        {"lead byte before a space", "\x81 x", r + " x"},
        {"lead byte cut off at the end", "1\xB4", "1" + r},
        {"two bad bytes, then text", "\xFF\xFF\xB4\xAE", r + r + "串"},
    };
    for (const Case& c : cases) EXPECT_EQ(DeviceToUtf8(c.bytes), c.expected) << c.name;
}

TEST_F(CodePageTest, Utf8ToDeviceBytes) {
    struct Case {
        const char* name;
        std::string_view utf8;
        std::string_view expected;
    };
    // A character the code page lacks becomes one '?' whatever its UTF-8 length, and the surrogate
    // form also gives one '?', but a sequence cut off after two bytes gives two.
    const Case cases[] = {
        {"串口1", "串口1", kSerialPort1Gbk},
        {"ASCII", "AT$APN?\r\n", "AT$APN?\r\n"},
        {"emoji has no GBK form", "A😀B", "A?B"},
        {"Hangul has no GBK form", "한1", "?1"},
        {"broken UTF-8 byte",
         "A\xFF"
         "B",
         "A?B"},
        {"UTF-8 of a surrogate",
         "\xED\xA0\x80"
         "x",
         "?x"},
        {"lead byte cut off", "x\xE4\xB8", "x??"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToDevice(c.utf8), c.expected) << c.name;
}

TEST_F(CodePageTest, FieldIsCutAtCharacterBoundaries) {
    struct Case {
        std::string_view utf8;
        size_t capacity;
        std::string_view expected;
    };
    // Content gets at most capacity minus one bytes, the last byte going to the terminator, and a
    // character is dropped whole rather than split. With capacity 5 both 2-byte characters fit but
    // the '1' would need a sixth byte, and "ab😀c" in 4 stores "ab?" because the emoji becomes one
    // '?' and 'c' then has no room.
    const Case cases[] = {
        {"串口1", 0, ""},
        {"串口1", 1, ""},
        {"串口1", 2, ""},  // one byte of room: a lead byte alone would pair with the terminator
        {"串口1", 3, "\xB4\xAE"},
        {"串口1", 4, "\xB4\xAE"},
        {"串口1", 5, "\xB4\xAE\xBF\xDA"},
        {"串口1", 6, kSerialPort1Gbk},
        {"串口1", 16, kSerialPort1Gbk},
        {"a串b", 3, "a"},
        {"a串b", 4, "a\xB4\xAE"},
        {"ab😀c", 4, "ab?"},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.utf8) + " in " + std::to_string(c.capacity) + " bytes";
        char field[32];
        // The 'X' fill shows which bytes the call wrote. The NUL padding checks and the guard byte
        // at index capacity, which stays inside the 32-byte buffer, rely on it.
        std::memset(field, 'X', sizeof field);
        const size_t stored = StoreUtf8InField(c.utf8, field, c.capacity);
        EXPECT_EQ(std::string_view(field, stored), c.expected) << label;
        if (c.capacity == 0) {
            EXPECT_EQ(field[0], 'X') << label << ": nothing written";
            continue;
        }
        for (size_t i = stored; i < c.capacity; ++i) EXPECT_EQ(field[i], '\0') << label << " byte " << i;
        EXPECT_EQ(field[c.capacity], 'X') << label << ": written beyond the field";
        // A replacement here would mean the cut left a lead byte without its trail byte.
        EXPECT_EQ(DeviceToUtf8(std::string_view(field, stored)).find(kReplacement), std::string::npos)
            << label << ": ends inside a character";
    }
}

TEST_F(CodePageTest, ConvertTextBetweenNamedEncodings) {
    std::string out;
    ASSERT_TRUE(ConvertText("UTF-8", "UTF-16LE", "A串", out));
    // The expected bytes contain a NUL, so the string_view needs its explicit length of 4.
    EXPECT_EQ(out, std::string_view("A\0\x32\x4E", 4));
    std::string back;
    ASSERT_TRUE(ConvertText("UTF-16LE", "UTF-8", out, back));
    EXPECT_EQ(back, "A串");
    EXPECT_FALSE(ConvertText("UTF-16LE", "UTF-8", std::string_view("A\0B", 3), out)) << "odd length";
    EXPECT_FALSE(ConvertText("GBK", "UTF-8", "\x81 ", out)) << "invalid GBK";
    EXPECT_FALSE(ConvertText("NO-SUCH-ENCODING", "UTF-8", "x", out)) << "unknown encoding";
}

// CutUtf8 counts code points, not bytes: the four-byte emoji counts as one.
TEST_F(CodePageTest, CutUtf8CountsCharacters) {
    struct Case {
        std::string_view utf8;
        size_t maxChars;
        std::string_view expected;
    };
    const Case cases[] = {
        {"串口1", 2, "串口"}, {"串口1", 3, "串口1"}, {"串口1", 9, "串口1"},
        {"abc", 0, ""},       {"😀x", 1, "😀"},        {"", 4, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CutUtf8(c.utf8, c.maxChars), c.expected) << c.utf8 << " to " << c.maxChars;
    }
}

// UTF-16LE and UCS-4 are refused just like unknown or empty names. A refused name leaves GBK in
// force, and an accepted one is reported back exactly as given, so "CP936" stays "CP936".
TEST_F(CodePageTest, OnlyAsciiCompatibleCodePagesAreAccepted) {
    struct Case {
        const char* name;
        bool accepted;
    };
    const Case cases[] = {
        {"UTF-8", true}, {"GB18030", true},   {"CP936", true},  {"NO-SUCH-ENCODING", false},
        {"", false},     {"UTF-16LE", false}, {"UCS-4", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetDeviceCodePage(c.name), c.accepted) << c.name;
        EXPECT_EQ(DeviceCodePage(), c.accepted ? c.name : "GBK") << c.name;
        ASSERT_TRUE(SetDeviceCodePage("GBK"));
    }
}

TEST_F(CodePageTest, Utf8CodePagePassesTextThrough) {
    // Valid text passes both ways unchanged, but an invalid byte is still replaced rather than
    // copied.
    ASSERT_TRUE(SetDeviceCodePage("UTF-8"));
    EXPECT_EQ(Utf8ToDevice("串口1"), "串口1");
    EXPECT_EQ(DeviceToUtf8("串口1"), "串口1");
    EXPECT_EQ(DeviceToUtf8("a\xFF"), "a" + std::string(kReplacement));
}

// Strict UTF-8 is what every JSON reader and the device code page take: no
// overlong form, no surrogate, nothing above U+10FFFF, no five-byte form.
TEST_F(CodePageTest, Utf8IsCheckedStrictly) {
    struct Case {
        const char* name;
        std::string_view text;
        bool valid;
    };
    const Case cases[] = {
        {"ASCII", "pump-01", true},
        {"Chinese", "泵站1", true},
        {"emoji", "\xF0\x9F\x98\x80", true},
        {"U+10FFFF, the last code point", "\xF4\x8F\xBF\xBF", true},
        {"U+D7FF below the surrogates", "\xED\x9F\xBF", true},
        {"U+E000 above the surrogates", "\xEE\x80\x80", true},
        {"U+110000 after a label", "pump-\xF4\x90\x80\x80", false},
        {"lead byte F5", "\xF5\x80\x80\x80", false},
        {"five-byte form", "a\xF8\x88\x80\x80\x80", false},
        {"six-byte form", "\xFC\x84\x80\x80\x80\x80", false},
        {"surrogate", "x\xED\xA0\x80", false},
        {"two-byte overlong", "\xC0\x80", false},
        {"C1 overlong", "\xC1\xBF", false},
        {"three-byte overlong", "\xE0\x9F\xBF", false},
        {"four-byte overlong", "\xF0\x8F\xBF\xBF", false},
        {"lone continuation byte", "ab\x80", false},
        {"sequence cut off at the end", "\xE6\xB3", false},
        {"GBK", "\xB4\xAE\xBF\xDA", false},
    };
    // For every case ValidUtf8 must return text that IsUtf8 accepts, and it must return valid
    // input unchanged.
    for (const Case& c : cases) {
        EXPECT_EQ(IsUtf8(c.text), c.valid) << c.name;
        const std::string valid = ValidUtf8(c.text);
        EXPECT_TRUE(IsUtf8(valid)) << c.name;
        if (c.valid) {
            EXPECT_EQ(valid, c.text) << c.name;
        }
    }
    const std::string r(kReplacement);
    EXPECT_EQ(ValidUtf8("pump-\xF4\x90\x80\x80"), "pump-" + r + r + r + r) << "a replacement per byte";
    EXPECT_FALSE(DeviceCanHold("pump-\xF4\x90\x80\x80"));
}

// With the code page UTF-8, device bytes pass through the same check: what a
// device says reaches the JSON and the log as strict UTF-8.
TEST_F(CodePageTest, Utf8CodePageTakesOnlyStrictUtf8) {
    ASSERT_TRUE(SetDeviceCodePage("UTF-8"));
    const std::string r(kReplacement);
    // Decoding replaces the out-of-range sequence byte by byte, encoding writes a single '?' for
    // it, and DecodeDeviceText reports failure instead of replacing anything.
    EXPECT_EQ(DeviceToUtf8("ID\xF4\x90\x80\x80"), "ID" + r + r + r + r);
    EXPECT_FALSE(DeviceCanHold("ID\xF4\x90\x80\x80"));
    EXPECT_EQ(Utf8ToDevice("ID\xF4\x90\x80\x80"), "ID?") << "one character the code page lacks";
    std::string decoded;
    EXPECT_FALSE(DecodeDeviceText("ID\xF4\x90\x80\x80", decoded));
    EXPECT_TRUE(DecodeDeviceText("泵站1", decoded));
    EXPECT_EQ(decoded, "泵站1");
}

TEST_F(CodePageTest, ConversionsOnSeveralThreadsAtOnce) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 500;
    // Each thread writes only its own counter, and the vector is never resized while the threads
    // hold a reference to it. The counts are read only after every join.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < kRounds; ++i) {
                if (Utf8ToDevice("串口1") != kSerialPort1Gbk) ++failures[t];
                if (DeviceToUtf8("\xFF"
                                 "\xB4\xAE") != std::string(kReplacement) + "串")
                    ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
