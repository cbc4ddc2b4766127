#pragma once

#include <string>
#include <string_view>

// How a server's host is read when it is written with digits and dots.
// getaddrinfo() reads such text by inet_aton()'s old rules: "010" is octal,
// "0x7f" hexadecimal and "127.1" or "2130706433" a whole address, so
// "192.168.001.010" would reach 192.168.1.8. A technician writes decimal, so
// we read four decimal numbers of 0 to 255 as written, leading zeros
// included, and refuse every other numeric form.
enum class DottedHost {
    kName,     // not numeric: a host name for the resolver
    kDecimal,  // four decimal numbers: `address` holds them without leading zeros
    kRefused,  // numeric, but not four decimal numbers of 0 to 255
};

// A host is numeric when every dot-separated part is decimal digits or
// "0x" and hexadecimal digits (a trailing dot and empty parts included).
DottedHost ReadDottedHost(std::string_view host, std::string& address);
