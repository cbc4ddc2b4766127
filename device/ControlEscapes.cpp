/*
 * Walks UTF-8 text once, keeping ordinary bytes, tabs and line ends as they are and writing every
 * other control character as one hex escape.
 */
#include "device/ControlEscapes.h"

#include <cstdio>

#include "platform/ControlChars.h"

namespace {

// A lone '\r' does not pass this test: only "\r\n" (seen at its '\r') or "\n" counts as a line
// end.
bool IsLineEnd(std::string_view text, size_t pos) {
    return text[pos] == '\n' || (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n');
}

}  // namespace

std::string EscapeControls(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (size_t pos = 0; pos < text.size(); ++pos) {
        unsigned char code = 0;
        const size_t length = ControlCharAt(text, pos, code);
        if (length == 0 || code == '\t' || IsLineEnd(text, pos)) {
            shown += text[pos];
            continue;
        }
        char escaped[sizeof "\\xff"];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", code);
        shown += escaped;
        // A control of several bytes becomes one escape; U+009B's two UTF-8 bytes give "\x9b", and
        // this step plus the loop's increment passes both.
        pos += length - 1;
    }
    return shown;
}
