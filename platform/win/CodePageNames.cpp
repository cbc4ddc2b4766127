/*
 * Maps an encoding name to a Windows code page. The name is upper-cased, then looked up in a fixed
 * table of aliases. Failing that, it is read as a known prefix followed by a decimal number, which
 * counts only when Windows reports that code page as valid.
 */
#include "platform/win/CodePageNames.h"

#include <windows.h>

#include <cctype>
#include <string>

namespace {

struct NamedCodePage {
    std::string_view name;  // upper case
    unsigned codePage;
};

// Matched against the upper-cased input, so every name here must stay upper case; several aliases
// may give one page.
constexpr NamedCodePage kNamedCodePages[] = {
    {"UTF-8", CP_UTF8},
    {"UTF8", CP_UTF8},
    {"GBK", 936},
    {"CP936", 936},
    {"MS936", 936},
    {"WINDOWS-936", 936},
    {"GB2312", 936},
    {"GB18030", 54936},
    {"BIG5", 950},
    {"ISO-8859-1", 28591},
    {"LATIN1", 28591},
    {"ISO8859-1", 28591},
    {"UTF-16LE", kUtf16LeCodePage},
};
// "CP1252", "WINDOWS-1252": the number is the code page.
constexpr std::string_view kNumberedPrefixes[] = {"CP", "WINDOWS-"};
constexpr size_t kMaxCodePageDigits = 5;

std::string Upper(std::string_view name) {
    std::string upper;
    for (const char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::optional<unsigned> Number(std::string_view digits) {
    // An empty or over-long digit run fails, so "CP" alone or "CP123456" gives nothing; five
    // digits also keep the sum far from overflow.
    if (digits.empty() || digits.size() > kMaxCodePageDigits) return std::nullopt;
    unsigned number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    return number;
}

}  // namespace

std::optional<unsigned> CodePageNumber(std::string_view name) {
    const std::string upper = Upper(name);
    for (const NamedCodePage& named : kNamedCodePages)
        if (upper == named.name) return named.codePage;
    for (const std::string_view prefix : kNumberedPrefixes) {
        if (!std::string_view(upper).starts_with(prefix)) continue;
        const std::optional<unsigned> number = Number(std::string_view(upper).substr(prefix.size()));
        // Example: "windows-1252" becomes "WINDOWS-1252", fails the "CP" prefix, and strips to
        // "1252" under "WINDOWS-". That gives 1252 only if Windows accepts that page.
        if (number && IsValidCodePage(*number)) return number;
    }
    return std::nullopt;
}
