/*
 * Checks how names of network serial ports are parsed. A good name yields its kind, host and port,
 * and Canonical() rebuilds it with a lowercase scheme; a name with a tcp or rfc2217 scheme that
 * fails to parse still passes HasNetworkScheme, while device paths and other schemes fail both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/NetworkPortName.h"

namespace {

using Kind = NetworkPortName::Kind;

struct GoodName {
    std::string name;
    Kind kind;
    std::string host;
    std::string port;
    std::string canonical;
};

// Brackets around an IPv6 host are dropped and put back by Canonical(), a zone id such as %eth0
// stays in the host, and the scheme matches in upper case too.
TEST(NetworkPortNameTest, SplitsServerPortNames) {
    const std::vector<GoodName> cases = {
        {"tcp://127.0.0.1:7001", Kind::kRawTcp, "127.0.0.1", "7001", "tcp://127.0.0.1:7001"},
        {"rfc2217://bench-3.lab:7002", Kind::kRfc2217, "bench-3.lab", "7002", "rfc2217://bench-3.lab:7002"},
        {"RFC2217://[::1]:65535", Kind::kRfc2217, "::1", "65535", "rfc2217://[::1]:65535"},
        {"TCP://[fe80::1%eth0]:1", Kind::kRawTcp, "fe80::1%eth0", "1", "tcp://[fe80::1%eth0]:1"},
    };
    for (const GoodName& c : cases) {
        NetworkPortName parsed;
        ASSERT_TRUE(ParseNetworkPortName(c.name, parsed)) << c.name;
        EXPECT_TRUE(HasNetworkScheme(c.name)) << c.name;
        EXPECT_EQ(parsed.kind, c.kind) << c.name;
        EXPECT_EQ(parsed.host, c.host) << c.name;
        EXPECT_EQ(parsed.port, c.port) << c.name;
        EXPECT_EQ(parsed.Canonical(), c.canonical) << c.name;
    }
}

// Each has a network scheme but breaks the rest: a port outside 1 to 65535 or not all digits, a
// path or user part, a missing host or port, or an IPv6 host without proper brackets.
TEST(NetworkPortNameTest, RefusesMalformedNames) {
    const std::vector<std::string> withScheme = {
        "tcp://",
        "tcp://host",
        "tcp://host:",
        "tcp://:7001",
        "tcp://host:0",
        "tcp://host:65536",
        "tcp://host:123456",
        "tcp://host:70a",
        "tcp://host:7001/",
        "tcp://a/b:7001",
        "tcp://u@host:7001",
        "rfc2217://[::1:7002",
        "rfc2217://::1:7002",
        "rfc2217://[]:7002",
        "rfc2217://[::1]7002",
        "tcp://host:+7001",
    };
    for (const std::string& name : withScheme) {
        NetworkPortName parsed;
        EXPECT_FALSE(ParseNetworkPortName(name, parsed)) << name;
        EXPECT_TRUE(HasNetworkScheme(name)) << name;
    }
    // Device paths, other schemes and tcp:/ with one slash fail both checks.
    for (const std::string name :
         {"/dev/ttyUSB0", "ttyS0", "udp://host:7001", "telnet://host:23", "tcp:/host:1"}) {
        NetworkPortName parsed;
        EXPECT_FALSE(ParseNetworkPortName(name, parsed)) << name;
        EXPECT_FALSE(HasNetworkScheme(name)) << name;
    }
}

}  // namespace
