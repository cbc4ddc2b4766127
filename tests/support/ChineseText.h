#pragma once

#include <string_view>

// Whether `text` (UTF-8) holds a character of the CJK blocks, their
// punctuation or the full-width forms: what an English text must not hold.
inline bool HoldsChinese(std::string_view text) {
    for (size_t at = 0; at + 2 < text.size(); ++at) {
        const auto byte = [&](size_t i) {
            return static_cast<unsigned>(static_cast<unsigned char>(text[i]));
        };
        if (byte(at) < 0xE0 || byte(at) >= 0xF0) continue;  // only three-byte sequences hold these blocks
        const unsigned codePoint =
            (byte(at) & 0x0Fu) << 12 | (byte(at + 1) & 0x3Fu) << 6 | (byte(at + 2) & 0x3Fu);
        if ((codePoint >= 0x3000 && codePoint <= 0x9FFF) || (codePoint >= 0xFF00 && codePoint <= 0xFFEF))
            return true;
    }
    return false;
}
