#include <windows.h>

#include "platform/Language.h"

Language SystemLanguage() {
    // The display language the user chose for Windows, not the format locale:
    // a Chinese technician may well keep English date formats.
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_ENGLISH ? Language::kEnglish
                                                                     : Language::kChinese;
}
