#include "platform/ControlChars.h"

namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
// UTF-8 writes U+0080 to U+009F as this lead byte and the code point itself.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kFirstC1 = 0x80;
constexpr unsigned char kLastC1 = 0x9F;

}  // namespace

size_t ControlCharAt(std::string_view utf8, size_t pos, unsigned char& code) {
    const auto byte = static_cast<unsigned char>(utf8[pos]);
    if (byte < kFirstPrintable || byte == kDelete) {
        code = byte;
        return 1;
    }
    if (byte != kC1Lead || pos + 1 >= utf8.size()) return 0;
    const auto second = static_cast<unsigned char>(utf8[pos + 1]);
    if (second < kFirstC1 || second > kLastC1) return 0;
    code = second;
    return 2;
}
