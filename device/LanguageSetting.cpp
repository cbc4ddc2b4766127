/*
 * Reads the stored language word, at most eight characters, and lets the chooser weigh it against
 * the command line and the system.
 */
#include "device/LanguageSetting.h"

#include <string>

#include "device/Settings.h"
#include "platform/Language.h"

namespace {

constexpr size_t kLanguageSettingChars = 8;

}  // namespace

void ChooseProgramLanguage(std::string_view commandLineWord) {
    const std::string setting = ReadSetting("UI", "LANGUAGE", kLanguageSettingChars);
    UseLanguage(ChooseLanguage(commandLineWord, setting, SystemLanguage()));
}
