#pragma once

#include <optional>
#include <string_view>

// The Windows code page for an encoding named as iconv names it: "GBK",
// "CP936", "UTF-8", "GB18030", "ISO-8859-1", "CP1252", "WINDOWS-1252",
// "UTF-16LE" (1200, which only our own code converts), any case. Nothing for
// a name Windows has no code page for.
std::optional<unsigned> CodePageNumber(std::string_view name);

inline constexpr unsigned kUtf16LeCodePage = 1200;
