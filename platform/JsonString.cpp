#include "platform/JsonString.h"

#include <cstdio>

#include "platform/CodePage.h"
#include "platform/ControlChars.h"

void AppendJsonString(std::string& out, std::string_view utf8) {
    // Text from outside (a port's name, a USB adapter's own strings) may hold
    // bytes that are not UTF-8; JSON is UTF-8 only.
    const std::string text = ValidUtf8(utf8);
    out += '"';
    for (size_t pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        unsigned char code = 0;
        // Control characters, C1 as well as C0 (which JSON requires), are
        // escaped: the output may be read on a terminal.
        if (const size_t length = ControlCharAt(text, pos, code)) {
            char escape[sizeof "\\u00ff"];
            std::snprintf(escape, sizeof escape, "\\u%04x", code);
            out += escape;
            pos += length - 1;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    out += '"';
}
