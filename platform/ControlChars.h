#pragma once

#include <cstddef>
#include <string_view>

// The control character that starts at `pos` of the UTF-8 text `utf8`: a C0
// control (below 0x20), DEL, or a C1 control (U+0080 to U+009F, two bytes in
// UTF-8; U+009B is CSI, which starts a terminal's escape sequence as ESC [
// does). Returns its length in bytes and stores its code point in `code`; 0
// when no control character starts there.
size_t ControlCharAt(std::string_view utf8, size_t pos, unsigned char& code);
