#pragma once

#include <string_view>

// Chooses the language of this run (platform/Language.h) and puts it in use:
// the command line's word ("en", "zh") when it names one, else key LANGUAGE of
// section "UI" of the settings file, else the system's language. Programs call
// it once at start, after SetSettingsFile and before any text is shown.
void ChooseProgramLanguage(std::string_view commandLineWord);
