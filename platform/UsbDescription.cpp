#include "platform/UsbDescription.h"

#include <algorithm>
#include <cctype>
#include <string_view>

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

// A control character (a line break, a tab) decoded from a device's own
// string would break the lines and columns the names are printed in.
std::string DecodeUdevEscapes(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 &&
            HexDigit(text[i + 3]) >= 0) {
            c = static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
            i += 3;
        }
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte == 0x7F ? ' ' : c;
    }
    return out;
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
    return description;
}
