#pragma once

#include <string>
#include <string_view>

// Device bytes must not drive the user's terminal (an escape sequence on
// quorvel-cli's output) or the log pane: control characters below 0x20 and
// DEL are shown as "\x1b". Tabs and line ends ("\r\n", "\n") stay what they
// are. UTF-8 sequences never hold bytes below 0x80, so they pass whole.
std::string EscapeControls(std::string_view text);
