#include "platform/Language.h"

#include <atomic>

namespace {

// Set at start before any thread runs; atomic so that no reader can ever see
// a torn value.
std::atomic<Language> current{Language::kChinese};

}  // namespace

std::optional<Language> LanguageNamed(std::string_view word) {
    if (word == "zh") return Language::kChinese;
    if (word == "en") return Language::kEnglish;
    return std::nullopt;
}

Language LanguageOfLocale(std::string_view locale) {
    // "en", "en_GB.UTF-8", "en.UTF-8", "en@euro": the language part ends at '_', '.' or '@'.
    const bool english = locale.starts_with("en") &&
                         (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
    return english ? Language::kEnglish : Language::kChinese;
}

Language ChooseLanguage(std::string_view commandLine, std::string_view setting, Language system) {
    if (const std::optional<Language> named = LanguageNamed(commandLine)) return *named;
    if (const std::optional<Language> named = LanguageNamed(setting)) return *named;
    return system;
}

void UseLanguage(Language language) {
    current.store(language, std::memory_order_relaxed);
}

Language CurrentLanguage() {
    return current.load(std::memory_order_relaxed);
}
