/*
 * Reads and writes the names of serial device server ports. The scheme matches in any case. After
 * it comes either a bracketed IPv6 host or a plain host up to the first ':', then ':' and a port
 * of one to five digits in 1..65535, with nothing after it. Canonical brackets any host holding
 * ':', so parsing its text gives back the same host and port.
 */
#include "platform/posix/NetworkPortName.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kRawScheme = "tcp://";
constexpr std::string_view kRfc2217Scheme = "rfc2217://";
constexpr unsigned long kHighestPort = 65535;
// Five digits hold at most 99999, so std::stoul cannot overflow; the range check follows.
constexpr size_t kMaxPortDigits = 5;

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool IsPortNumber(std::string_view text) {
    if (text.empty() || text.size() > kMaxPortDigits ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    // Only digits reach here, so std::stoul cannot throw. Leading zeros pass: "07002" is taken,
    // and the port keeps that text.
    const unsigned long port = std::stoul(std::string(text));
    return port >= 1 && port <= kHighestPort;
}

// A host name or an IPv4 address: letters, digits, '-', '.' and '_' only, so
// nothing that could be a path, a user name or another port sneaks in.
bool IsPlainHost(std::string_view host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '.' || c == '_';
    });
}

// An IPv6 address, with an IPv4 tail or a zone ("fe80::1%eth0") allowed.
bool IsIpv6Text(std::string_view host) {
    // At least one ':' is needed, so a plain name in brackets, such as "[host]", is refused.
    return host.find(':') != std::string_view::npos &&
           std::all_of(host.begin(), host.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == ':' || c == '.' || c == '%'; });
}

}  // namespace

std::string NetworkPortName::Canonical() const {
    const std::string_view scheme = kind == Kind::kRfc2217 ? kRfc2217Scheme : kRawScheme;
    // A ':' can only be in a host that came in brackets, since IsPlainHost refuses ':' elsewhere.
    const bool ipv6 = host.find(':') != std::string::npos;
    return std::string(scheme) + (ipv6 ? "[" + host + "]" : host) + ":" + port;
}

bool HasNetworkScheme(const std::string& name) {
    return StartsWithIgnoringCase(name, kRawScheme) || StartsWithIgnoringCase(name, kRfc2217Scheme);
}

bool ParseNetworkPortName(const std::string& name, NetworkPortName& parsed) {
    std::string_view rest = name;
    NetworkPortName result;
    if (StartsWithIgnoringCase(rest, kRawScheme)) {
        rest.remove_prefix(kRawScheme.size());
    } else if (StartsWithIgnoringCase(rest, kRfc2217Scheme)) {
        result.kind = NetworkPortName::Kind::kRfc2217;
        rest.remove_prefix(kRfc2217Scheme.size());
    } else {
        return false;
    }
    std::string_view host;
    if (rest.starts_with('[')) {
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) return false;
        host = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        if (!IsIpv6Text(host)) return false;
    } else {
        const size_t colon = rest.find(':');
        if (colon == std::string_view::npos) return false;
        host = rest.substr(0, colon);
        rest.remove_prefix(colon);
        if (!IsPlainHost(host)) return false;
    }
    // The remainder must be ':' and digits alone, so "[::1]7002" and ":7002/x" both fail.
    if (!rest.starts_with(':') || !IsPortNumber(rest.substr(1))) return false;
    result.host = host;
    result.port = std::string(rest.substr(1));
    // `parsed` is only written on success.
    parsed = std::move(result);
    return true;
}
