#pragma once

#include <string>
#include <string_view>

// Device bytes must not drive the user's terminal (an escape sequence on
// quorvel-cli's output) or the log pane: the C0 controls below 0x20 and DEL
// are shown as "\x1b", the C1 controls U+0080 to U+009F (CSI is U+009B, the
// byte 0x9B under a single-byte code page) as "\x9b". Tabs and line ends
// ("\r\n", "\n") stay what they are. `text` is UTF-8; every other character
// passes whole.
std::string EscapeControls(std::string_view text);
