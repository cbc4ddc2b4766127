#include <cstdlib>

#include "platform/Language.h"

Language SystemLanguage() {
    // The order in which the C library itself picks the messages' locale; an
    // empty variable counts as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return LanguageOfLocale(value);
    }
    return Language::kChinese;
}
