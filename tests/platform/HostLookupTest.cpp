/*
 * Checks that LookUpHost reads an IPv4 host only as four decimal parts, leading zeros included,
 * refuses every other numeric spelling with kRefused and a message naming the host, and passes an
 * IPv6 literal through as IPv6. Each IPv4 case goes through LookUp, which asks for the host on a
 * fixed port with a deadline 5 s after the system clock's now, and turns the first answer into
 * dotted text.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Result.h"
#include "platform/posix/HostLookup.h"
#include "platform/posix/NetworkPortName.h"

namespace {

constexpr uint64_t kLookUpLimitMs = 5000;

// The first address of `host`'s answer as text, or the failure's status.
struct Lookup {
    Result result;
    std::string address;
};

Lookup LookUp(const std::string& host) {
    NetworkPortName port;
    port.host = host;
    port.port = "7000";
    Clock& clock = SystemClock();
    AddressList addresses(nullptr, freeaddrinfo);
    Lookup lookup{LookUpHost(port, clock, clock.NowMs() + kLookUpLimitMs, addresses), ""};
    // Only a first answer that is IPv4 is turned into text; a failure, an empty list or an IPv6
    // answer leaves address empty, so the comparison in the test fails visibly.
    if (lookup.result && addresses && addresses->ai_family == AF_INET) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(addresses->ai_addr);
        inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text);
        lookup.address = text;
    }
    return lookup;
}

// inet_aton() would read these as octal, hexadecimal or a short form.
TEST(HostLookupTest, ReadsDottedAddressesAsDecimalAsWritten) {
    const struct {
        const char* host;
        const char* address;
    } cases[] = {
        {"192.168.1.10", "192.168.1.10"},
        {"192.168.001.010", "192.168.1.10"},
        {"0177.0.0.1", "177.0.0.1"},
        {"127.000.000.001", "127.0.0.1"},
        {"08.1.1.09", "8.1.1.9"},
        {"0.0.0.0", "0.0.0.0"},
        {"255.255.255.0255", "255.255.255.255"},
    };
    for (const auto& c : cases) {
        const Lookup lookup = LookUp(c.host);
        EXPECT_TRUE(lookup.result) << c.host << ": " << lookup.result.message();
        EXPECT_EQ(lookup.address, c.address) << c.host;
    }
}

TEST(HostLookupTest, RefusesEveryOtherNumericForm) {
    for (const char* host :
         {"0x7f.0.0.1", "0X7F.0.0.1", "127.1", "127.0.1", "2130706433", "1.2.3.256", "1.2.3.4.", "1..2.3",
          "1.2.3.4.5", "0x", "192.168.1.0x0a", "99999999999.1.1.1"}) {
        const Lookup lookup = LookUp(host);
        // On failure the message shows what address, if any, the host was read as.
        EXPECT_EQ(lookup.result.status(), Status::kRefused) << host << " reached " << lookup.address;
        EXPECT_NE(lookup.result.message().find(std::string(host) + "不是有效的IPv4地址"), std::string::npos)
            << host << ": " << lookup.result.message();
    }
}

// ASSERT rather than EXPECT, so a failed lookup stops the test before addresses is dereferenced.
TEST(HostLookupTest, TakesIpv6AddressesAsWritten) {
    NetworkPortName port;
    port.host = "::1";
    port.port = "7000";
    AddressList addresses(nullptr, freeaddrinfo);
    ASSERT_TRUE(LookUpHost(port, SystemClock(), SystemClock().NowMs() + kLookUpLimitMs, addresses));
    EXPECT_EQ(addresses->ai_family, AF_INET6);
}

}  // namespace
