#pragma once

#include <string>

// A port of a serial device server: "tcp://HOST:PORT" (raw TCP, the bytes as
// they are) or "rfc2217://HOST:PORT" (Telnet with the COM-PORT-OPTION). An
// IPv6 address stands in brackets: "rfc2217://[::1]:7002".
struct NetworkPortName {
    enum class Kind { kRawTcp, kRfc2217 };

    Kind kind = Kind::kRawTcp;
    std::string host;  // without the brackets of an IPv6 address
    std::string port;  // decimal, 1 to 65535

    // The name as written again, scheme in lower case: one server port, one text.
    std::string Canonical() const;
};

// True when `name` begins with a network scheme (any case), well formed or not:
// such a name is never a path.
bool HasNetworkScheme(const std::string& name);

// Splits a network port name; false when it is not one or is malformed (no
// host, a port outside 1..65535, anything after the port).
bool ParseNetworkPortName(const std::string& name, NetworkPortName& parsed);
