#pragma once

#include <optional>
#include <string_view>

// The language of the texts a person reads (see platform/Texts.h). Chosen once
// at start, before any text is made and before any thread starts, and kept for
// the whole run: a text never changes language half way through a log.
enum class Language { kChinese, kEnglish };

// The language a word names: "zh" or "en" (as --lang and [UI] LANGUAGE give
// it); none for any other word.
std::optional<Language> LanguageNamed(std::string_view word);

// The language of a POSIX locale name (the first set of LC_ALL, LC_MESSAGES,
// LANG): English for "en" and "en_*"; Chinese for every other name, the C and
// POSIX locales included, so that scripts see no change.
Language LanguageOfLocale(std::string_view locale);

// The user's language as the system says it: the locale variables on Linux,
// the display language on Windows.
Language SystemLanguage();

// The first of: the command line's word, the settings file's word, the
// system's language. A word that names no language is passed over.
Language ChooseLanguage(std::string_view commandLine, std::string_view setting, Language system);

void UseLanguage(Language language);
Language CurrentLanguage();
