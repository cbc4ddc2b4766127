// Which language a run speaks: the locale's, unless the settings file or the
// command line names one; Chinese wherever nothing says English.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/Language.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

// The cases pin the rule: English only for a locale that is exactly en or starts with en followed
// by _, . or @; eng, the C and POSIX locales, other languages and the empty name all give Chinese.
TEST(Language, LocaleNamesSayEnglishOnlyForEnglish) {
    struct Case {
        std::string_view locale;
        Language language;
    };
    const Case cases[] = {
        {"en_US.UTF-8", Language::kEnglish}, {"en_GB", Language::kEnglish},
        {"en", Language::kEnglish},          {"en.UTF-8", Language::kEnglish},
        {"en@euro", Language::kEnglish},     {"zh_CN.UTF-8", Language::kChinese},
        {"C", Language::kChinese},           {"C.UTF-8", Language::kChinese},
        {"POSIX", Language::kChinese},       {"de_DE.UTF-8", Language::kChinese},
        {"eng", Language::kChinese},         {"", Language::kChinese},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageOfLocale(c.locale), c.language) << c.locale;
}

// Precedence is command line, then setting, then system, and only the exact lowercase en or zh
// counts; fr or EN falls through to the next source, as the last two cases show.
TEST(Language, CommandLineBeforeSettingBeforeSystem) {
    struct Case {
        const char* what;
        std::string_view commandLine, setting;
        Language system, chosen;
    };
    const Case cases[] = {
        {"nothing said: the system's", "", "", Language::kEnglish, Language::kEnglish},
        {"nothing said, a Chinese system", "", "", Language::kChinese, Language::kChinese},
        {"the setting over the system", "", "en", Language::kChinese, Language::kEnglish},
        {"zh in the setting forces Chinese", "", "zh", Language::kEnglish, Language::kChinese},
        {"the command line over the setting", "zh", "en", Language::kEnglish, Language::kChinese},
        {"the command line alone", "en", "", Language::kChinese, Language::kEnglish},
        {"a setting naming no language is passed over", "", "fr", Language::kEnglish, Language::kEnglish},
        {"case counts: EN is no language", "", "EN", Language::kChinese, Language::kChinese},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseLanguage(c.commandLine, c.setting, c.system), c.chosen) << c.what;
}

// The first of LC_ALL, LC_MESSAGES and LANG that is set and non-empty decides alone, even when it
// is C or POSIX: C in LC_ALL gives Chinese over two English values below it.
TEST(Language, SystemLanguageTakesTheFirstLocaleVariableSet) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        Language language;
    };
    // "" is unset to the C library, too.
    const Case cases[] = {
        {"", "", "", Language::kChinese},
        {"", "", "en_US.UTF-8", Language::kEnglish},
        {"", "en_GB.UTF-8", "zh_CN.UTF-8", Language::kEnglish},
        {"C", "en_GB.UTF-8", "en_US.UTF-8", Language::kChinese},
        {"en_US.UTF-8", "C", "C", Language::kEnglish},
        {"", "POSIX", "en_US.UTF-8", Language::kChinese},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so every case sets all three variables itself, an empty one
        // included, and none is left from the case before.
        const ScopedEnvironment all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages),
            lang("LANG", c.lang);
        // The failure text joins the three values with bars, e.g. C|en_GB.UTF-8|en_US.UTF-8.
        EXPECT_EQ(SystemLanguage(), c.language) << c.all << "|" << c.messages << "|" << c.lang;
    }
}

}  // namespace
