#include "platform/UsbDescription.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/ControlChars.h"

namespace {

constexpr std::string_view kBlanks = " \t";

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// UTF-8 without control characters: what is not UTF-8 becomes U+FFFD, a
// control character a space.
std::string Printable(const std::string& bytes) {
    const std::string utf8 = ValidUtf8(bytes);
    std::string out;
    for (size_t pos = 0; pos < utf8.size(); ++pos) {
        unsigned char code = 0;
        const size_t length = ControlCharAt(utf8, pos, code);
        out += length ? ' ' : utf8[pos];
        if (length) pos += length - 1;
    }
    return out;
}

// One name (vendor or product): the device's own string, unless it is missing
// or only repeats the numeric id; then the USB id database's; then the plain
// property, which udev fills with the id itself.
std::string Name(const PropertyLookup& property, const char* encoded, const char* id,
                 const char* fromDatabase, const char* plain) {
    const std::string own = Trimmed(DecodeUdevEscapes(property(encoded)));
    if (!own.empty() && !SameIgnoringCase(own, property(id))) return own;
    const std::string known = Trimmed(property(fromDatabase));
    return known.empty() ? Trimmed(property(plain)) : known;
}

}  // namespace

// udev escapes every byte of a device's string that is not valid UTF-8, so
// the decoded bytes need not be UTF-8 (a Latin-1 name); they are made so for
// the JSON and the window. A control character (a line break, a tab, CSI)
// would break the lines and columns the names are printed in, or drive the
// terminal.
std::string DecodeUdevEscapes(const std::string& text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 &&
            HexDigit(text[i + 3]) >= 0) {
            c = static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
            i += 3;
        }
        bytes += c;
    }
    return Printable(bytes);
}

std::string UsbDescription(const PropertyLookup& property) {
    const std::string vendor =
        Name(property, "ID_VENDOR_ENC", "ID_VENDOR_ID", "ID_VENDOR_FROM_DATABASE", "ID_VENDOR");
    const std::string product =
        Name(property, "ID_MODEL_ENC", "ID_MODEL_ID", "ID_MODEL_FROM_DATABASE", "ID_MODEL");
    const std::string serial = Trimmed(property("ID_SERIAL_SHORT"));
    std::string description = vendor;
    if (!product.empty()) description += (description.empty() ? "" : " ") + product;
    if (!serial.empty()) description += (description.empty() ? "(" : " (") + serial + ")";
    // The serial number and the plain names are udev's own, already ASCII; a
    // database filled by other hands need not be.
    return Printable(description);
}
