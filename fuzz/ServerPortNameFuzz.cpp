// Server port names and the hosts in them: a name that parses is written
// again as the same name, and a host is never left to inet_aton()'s octal,
// hexadecimal and short forms (getaddrinfo() reads numeric hosts by them).

#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/posix/DottedAddress.h"
#include "platform/posix/NetworkPortName.h"

namespace {

void Require(bool holds) {
    if (!holds) std::abort();
}

void CheckHost(const std::string& host, bool plain) {
    std::string address;
    switch (ReadDottedHost(host, address)) {
        case DottedHost::kDecimal: {
            in_addr strict{};
            Require(inet_pton(AF_INET, address.c_str(), &strict) == 1);
            std::string again;
            Require(ReadDottedHost(address, again) == DottedHost::kDecimal && again == address);
            break;
        }
        case DottedHost::kName: {
            in_addr loose{};
            // A host of a parsed name has no spaces, which inet_aton() would let end an address.
            if (plain) Require(inet_aton(host.c_str(), &loose) == 0);
            break;
        }
        case DottedHost::kRefused:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string name(reinterpret_cast<const char*>(bytes), size);
    NetworkPortName parsed;
    if (ParseNetworkPortName(name, parsed)) {
        Require(HasNetworkScheme(name));
        Require(!parsed.host.empty() && !parsed.port.empty());
        NetworkPortName again;
        Require(ParseNetworkPortName(parsed.Canonical(), again));
        Require(again.kind == parsed.kind && again.host == parsed.host && again.port == parsed.port);
        if (parsed.host.find(':') == std::string::npos) CheckHost(parsed.host, true);
    }
    CheckHost(name, false);
    return 0;
}
