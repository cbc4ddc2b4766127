/*
 * Converts the preamble edit's text between plain text and digit pairs, always through the device
 * code page. Both directions are capped at kMaxConvertedBytes bytes, and the decoder below is
 * shared by the text conversion and the OK check.
 */
#include "collect/PreambleFormat.h"

#include <cstring>
#include <string>

#include "pages/FieldBinding.h"
#include "params/ReplyFields.h"
#include "platform/CodePage.h"

namespace {

constexpr int kMaxConvertedDigits = 2 * kMaxConvertedBytes;

// Decodes `digits` (an even count of at most kMaxConvertedDigits) in place;
// returns the byte count, 0 when it does not decode.
size_t DecodePairs(std::string& digits) {
    auto* bytes = reinterpret_cast<unsigned char*>(digits.data());
    // The cap keeps the digit count at most 254, which fits the 8-bit count.
    return HexToBytes(digits.data(), static_cast<uint8_t>(digits.size()), bytes);
}

}  // namespace

std::string PreambleAsHex(std::string_view text) {
    // One byte more for the terminator, which ends the loop below.
    char bytes[kMaxConvertedBytes + 1];
    StoreUtf8InField(text, bytes, sizeof bytes);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char* p = bytes; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

std::string PreambleAsText(std::string_view digits) {
    std::string pairs = Utf8ToDevice(digits);
    // The cap is even, so a cut run needs no padding.
    if (pairs.size() > kMaxConvertedDigits) {
        pairs.resize(kMaxConvertedDigits);
    } else if (pairs.size() % 2 != 0) {
        // A single "7" becomes "07".
        pairs.insert(pairs.size() - 1, 1, '0');
    }
    const size_t count = DecodePairs(pairs);
    // Only `count` decoded bytes are shown; a failed decode gives 0 and an empty text.
    return ShownText(pairs.data(), count);
}

bool IsHexPreamble(std::string_view digits) {
    std::string pairs = Utf8ToDevice(digits);
    if (pairs.empty() || pairs.size() % 2 != 0 || pairs.size() > kMaxConvertedDigits) return false;
    return DecodePairs(pairs) > 0;
}
