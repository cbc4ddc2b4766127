#pragma once

#include <string>
#include <string_view>

// The two forms of a poll command's preamble: plain text, or its bytes in the
// device code page as pairs of hexadecimal digits. The text is taken in the
// device code page, so "中" in GBK is D6D0.
//
// A switch converts at most kMaxConvertedBytes bytes (twice as many digits):
// the pair decoder counts digits in 8 bits. Anything beyond is far past the
// preamble's own limits (16 bytes), which the editor's OK reports; cutting it
// off keeps the conversion bounded without ever refusing.
inline constexpr int kMaxConvertedBytes = 127;

// Plain text as uppercase digit pairs ("A" gives "41"), cut at a character
// boundary to kMaxConvertedBytes.
std::string PreambleAsHex(std::string_view text);

// Digit pairs as plain text: an odd count gets a '0' before its last digit
// ("ABC" decodes as AB 0C); a zero byte ends the text; a character that is no
// hexadecimal digit gives an empty text.
std::string PreambleAsText(std::string_view digits);

// True when `digits` is a non-empty, even run of hexadecimal digits.
bool IsHexPreamble(std::string_view digits);
