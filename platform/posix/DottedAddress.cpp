/*
 * Classifies a host made of digits and dots: it splits the host at each dot and checks whether
 * every part is decimal or 0x-hexadecimal. It then accepts only four decimal parts of 0 to 255 and
 * rewrites them without leading zeros.
 */
#include "platform/posix/DottedAddress.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

constexpr size_t kAddressParts = 4;
constexpr unsigned kHighestPart = 255;

bool IsDecimal(std::string_view part) {
    return !part.empty() &&
           std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool IsHexadecimal(std::string_view part) {
    return part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X') &&
           std::all_of(part.begin() + 2, part.end(), [](unsigned char c) { return std::isxdigit(c); });
}

std::vector<std::string_view> Parts(std::string_view host) {
    std::vector<std::string_view> parts;
    // A trailing dot or an empty host yields an empty part: "1.2." splits into "1", "2" and "".
    for (size_t start = 0;;) {
        const size_t dot = host.find('.', start);
        parts.push_back(
            host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

// The part's value, or kHighestPart + 1 for anything above it (however many digits).
unsigned DecimalValue(std::string_view part) {
    unsigned value = 0;
    for (const char digit : part) {
        // The value is checked after each digit, so a long run of digits cannot overflow: "0300"
        // reaches 300 at its last digit and returns 256.
        value = value * 10 + static_cast<unsigned>(digit - '0');
        if (value > kHighestPart) return kHighestPart + 1;
    }
    return value;
}

}  // namespace

DottedHost ReadDottedHost(std::string_view host, std::string& address) {
    const std::vector<std::string_view> parts = Parts(host);
    // At least one part must be non-empty, so "." stays a name.
    const bool numeric =
        std::any_of(parts.begin(), parts.end(), [](std::string_view p) { return !p.empty(); }) &&
        std::all_of(parts.begin(), parts.end(),
                    [](std::string_view p) { return p.empty() || IsDecimal(p) || IsHexadecimal(p); });
    if (!numeric) return DottedHost::kName;
    if (parts.size() != kAddressParts) return DottedHost::kRefused;
    std::string decimal;
    for (const std::string_view part : parts) {
        // A hexadecimal or empty part gets a numeric host refused, while "010" passes as 10.
        if (!IsDecimal(part) || DecimalValue(part) > kHighestPart) return DottedHost::kRefused;
        if (!decimal.empty()) decimal += '.';
        decimal += std::to_string(DecimalValue(part));
    }
    address = decimal;
    return DottedHost::kDecimal;
}
