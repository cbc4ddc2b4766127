/*
 * Checks the text catalogue and how placeholders are filled. Every TextId from 0 up to kCount
 * needs a non-empty pattern with placeholders {0} to {n-1}. Each English pattern must carry the
 * Chinese pattern's placeholders in the same order. Text must follow UseLanguage, and
 * FillPlaceholders must put each value in by its index. The last test expects Chinese, the
 * language TextFollowsTheLanguageInUse sets last.
 */
#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <string_view>

#include "platform/Language.h"
#include "platform/Texts.h"
#include "tests/support/ChineseText.h"

namespace {

// The placeholders a pattern uses, {0} as bit 0; false in `wellFormed` when a
// '{' begins no placeholder.
std::bitset<10> PlaceholdersOf(std::string_view pattern, bool& wellFormed) {
    std::bitset<10> used;
    wellFormed = true;
    // Each search starts one past the previous '{', so every brace is looked at, including one
    // inside a bad placeholder.
    for (size_t at = pattern.find('{'); at != std::string_view::npos; at = pattern.find('{', at + 1)) {
        // A placeholder is exactly '{', one digit and '}'; at + 2 >= size means the closing brace
        // would lie past the end. "{x} {0" fails twice: 'x' is no digit, and the '{' at 4 has one
        // character after it. "{10}" fails too, as its third character is '0'.
        if (at + 2 >= pattern.size() || pattern[at + 1] < '0' || pattern[at + 1] > '9' ||
            pattern[at + 2] != '}') {
            wellFormed = false;
            continue;
        }
        // The digit minus '0' is the bit index, 0 to 9, so {3} sets bit 3.
        used.set(static_cast<size_t>(pattern[at + 1] - '0'));
    }
    return used;
}

TEST(Texts, EveryNameHasATextWithPlaceholdersNumberedFromZero) {
    for (int id = 0; id < static_cast<int>(TextId::kCount); ++id) {
        const std::string pattern = Text(static_cast<TextId>(id));
        EXPECT_FALSE(pattern.empty()) << "text " << id;
        bool wellFormed = false;
        const std::bitset<10> used = PlaceholdersOf(pattern, wellFormed);
        EXPECT_TRUE(wellFormed) << "text " << id << ": " << pattern;
        // {0} to {n-1}, none left out: a gap would be a value given and never shown.
        const size_t count = used.count();
        // For {0}{1}{2} the bits are 0b111 = 7 and (1 << 3) - 1 = 7. For {0}{2} they are 5 against
        // (1 << 2) - 1 = 3, so the gap fails. No placeholder gives 0 = 0.
        EXPECT_EQ(used.to_ulong(), (1ul << count) - 1) << "text " << id << ": " << pattern;
    }
}

// The placeholders of a pattern as they come, "{1}{0}{1}" as "101".
std::string PlaceholderSequence(std::string_view pattern) {
    std::string sequence;
    // Unlike PlaceholdersOf, any character between '{' and a '}' two places on is taken. Order and
    // repeats are kept for the comparison.
    for (size_t at = pattern.find('{'); at != std::string_view::npos; at = pattern.find('{', at + 1))
        if (at + 2 < pattern.size() && pattern[at + 2] == '}') sequence += pattern[at + 1];
    return sequence;
}

TEST(Texts, EveryNameHasAnEnglishTextWithTheChineseTextsPlaceholders) {
    for (int id = 0; id < static_cast<int>(TextId::kCount); ++id) {
        const std::string_view chinese = TextPattern(static_cast<TextId>(id), Language::kChinese);
        const std::string_view english = TextPattern(static_cast<TextId>(id), Language::kEnglish);
        EXPECT_FALSE(english.empty()) << "text " << id << ": " << chinese;
        // HoldsChinese must find nothing in the English pattern.
        EXPECT_FALSE(HoldsChinese(english)) << "text " << id << ": " << english;
        // A value in the wrong place (a port named as the speed) would read as a wrong fact.
        EXPECT_EQ(PlaceholderSequence(english), PlaceholderSequence(chinese))
            << "text " << id << ":\n  " << chinese << "\n  " << english;
    }
}

TEST(Texts, TextFollowsTheLanguageInUse) {
    UseLanguage(Language::kEnglish);
    EXPECT_EQ(Text(TextId::kReadFailedLine), "Error [001]: reading the parameters failed...");
    EXPECT_EQ(Text(TextId::kPortOpened, {"/dev/ttyUSB0", "115200"}),
              "Port /dev/ttyUSB0 opened at 115200 baud");
    EXPECT_EQ(Text(TextId::kCliUnknownOption, {"--x"}), "unknown option: --x");
    // Chinese is set back last, and the last test of the file expects Chinese text.
    UseLanguage(Language::kChinese);
    EXPECT_EQ(Text(TextId::kReadFailedLine), "错误[001]:参数读取失败...");
}

TEST(Texts, PlaceholdersAreFilledInOrder) {
    struct Case {
        const char* what;
        std::string_view pattern;
        std::initializer_list<std::string_view> values;
        std::string filled;
    };
    const Case cases[] = {
        {"no placeholder", "串口没有打开", {}, "串口没有打开"},
        {"one", "原因:{0}", {"x"}, "原因:x"},
        {"two in order",
         "串口:{0}, 波特率:{1}, 打开成功",
         {"COM1", "9600"},
         "串口:COM1, 波特率:9600, 打开成功"},
        {"reordered", "{1} before {0}", {"a", "b"}, "b before a"},
        {"repeated", "group {1} (usermod -aG {1})", {"p", "dialout"}, "group dialout (usermod -aG dialout)"},
        {"empty values", "串口:{0}, 波特率:{1}, 打开失败", {"", ""}, "串口:, 波特率:, 打开失败"},
        {"a value holding braces is not filled again", "{0}{1}", {"{1}", "b"}, "{1}b"},
        {"a missing value leaves its placeholder", "{0} and {1}", {"a"}, "a and {1}"},
        {"at the very end", "ends {0}", {"here"}, "ends here"},
        {"a brace that is no placeholder", "{x} {0", {"a"}, "{x} {0"},
    };
    // The cases show that a value is never scanned again ("{1}" stays as given). A placeholder
    // with no value, and any brace that is no placeholder, stay as they are.
    for (const Case& c : cases) EXPECT_EQ(FillPlaceholders(c.pattern, c.values), c.filled) << c.what;
}

TEST(Texts, TextFillsTheCataloguesPattern) {
    EXPECT_EQ(Text(TextId::kDeviceGone), "串口连接已断开");
    EXPECT_EQ(Text(TextId::kPortOpened, {"/dev/ttyUSB0", "115200"}),
              "串口:/dev/ttyUSB0, 波特率:115200, 打开成功");
    EXPECT_EQ(Text(TextId::kSettingNotTakenLine, {"AT$APN=cmnet"}),
              "错误[002]:设备未接受设置AT$APN=cmnet,参数写入失败...");
}

}  // namespace
