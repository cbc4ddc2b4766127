/*
 * Checks a serial port name and builds its device-namespace path. An optional "\\.\" prefix is
 * dropped and "COM" is matched in any case. The rest must be one to three decimal digits naming
 * port 1 to 255.
 */
#include "platform/win/ComPortName.h"

#include <cctype>

namespace {

constexpr std::string_view kDeviceNamespace = "\\\\.\\";
constexpr std::string_view kComPrefix = "COM";
constexpr unsigned kHighestComPort = 255;
constexpr size_t kMaxDigits = 3;

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

std::optional<std::wstring> ComDevicePath(std::string_view name) {
    if (name.starts_with(kDeviceNamespace)) name.remove_prefix(kDeviceNamespace.size());
    if (!StartsWithIgnoringCase(name, kComPrefix)) return std::nullopt;
    const std::string_view digits = name.substr(kComPrefix.size());
    // Refusing a leading zero turns away "COM0" and "COM07", so each port has one accepted
    // spelling.
    if (digits.empty() || digits.size() > kMaxDigits || digits[0] == '0') return std::nullopt;
    unsigned number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    if (number > kHighestComPort) return std::nullopt;
    return L"\\\\.\\COM" + std::to_wstring(number);
}
