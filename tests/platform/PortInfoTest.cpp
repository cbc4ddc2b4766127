/*
 * Tests how serial ports are described to the user. UsbDescription builds UTF-8 text from
 * udev-style properties given through a lookup function; DescribePorts pairs each port name with
 * its /dev path and whatever a PortDatabase reports; Ports().List() adds the demo terminal named
 * by an environment variable. The last two tests read this machine's udev database and
 * device-event monitor and skip where those are missing.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/PortInfo.h"
#include "platform/PortList.h"
#include "platform/UsbDescription.h"
#include "platform/posix/UdevPorts.h"

namespace {

using Properties = std::map<std::string, std::string>;

// Adapts the map to the lookup UsbDescription takes: a key not in the map reads as an empty
// string.
std::string Describe(const Properties& properties) {
    return UsbDescription([&](const char* key) {
        const auto found = properties.find(key);
        return found == properties.end() ? std::string() : found->second;
    });
}

// The cases fix the rules: vendor and model come from the _ENC strings with \xNN escapes decoded,
// unless such a string only repeats its id, in any letter case, when the database's name is used;
// bare ID_VENDOR and ID_MODEL come last; the short serial follows in parentheses.
TEST(UsbDescription, Cases) {
    struct Case {
        const char* name;
        Properties properties;
        const char* expected;
    };
    // The text is then cleaned: blanks trimmed, C0 and C1 controls made spaces, a cut-short escape
    // left as written, and each byte not part of valid UTF-8, surrogates and code points above
    // U+10FFFF included, replaced by U+FFFD one for one.
    const Case cases[] = {
        {"own names and serial",
         {{"ID_VENDOR", "FTDI"},
          {"ID_VENDOR_ENC", "FTDI"},
          {"ID_VENDOR_ID", "0403"},
          {"ID_VENDOR_FROM_DATABASE", "Future Technology Devices International, Ltd"},
          {"ID_MODEL", "FT232R_USB_UART"},
          {"ID_MODEL_ENC", "FT232R\\x20USB\\x20UART"},
          {"ID_MODEL_ID", "6001"},
          {"ID_SERIAL_SHORT", "A50285BI"}},
         "FTDI FT232R USB UART (A50285BI)"},
        {"no vendor string: the id database's name",
         {{"ID_VENDOR", "1a86"},
          {"ID_VENDOR_ENC", "1a86"},
          {"ID_VENDOR_ID", "1a86"},
          {"ID_VENDOR_FROM_DATABASE", "QinHeng Electronics"},
          {"ID_MODEL", "USB_Serial"},
          {"ID_MODEL_ENC", "USB\\x20Serial"},
          {"ID_MODEL_ID", "7523"}},
         "QinHeng Electronics USB Serial"},
        {"id repeated in other case",
         {{"ID_MODEL_ENC", "EA60"},
          {"ID_MODEL_ID", "ea60"},
          {"ID_MODEL_FROM_DATABASE", "CP210x UART Bridge"}},
         "CP210x UART Bridge"},
        {"nothing but the ids", {{"ID_VENDOR", "0403"}, {"ID_MODEL", "6001"}}, "0403 6001"},
        {"serial only", {{"ID_SERIAL_SHORT", "0001"}}, "(0001)"},
        {"blanks trimmed, control characters blanked",
         {{"ID_VENDOR_ENC", "\\x20Acme\\x09Corp\\x20"}, {"ID_MODEL_ENC", "Line\\x0aOne"}},
         "Acme Corp Line One"},
        {"an escape cut short stays as it is", {{"ID_MODEL_ENC", "Cable\\x2"}}, "Cable\\x2"},
        // The description goes into JSON and onto terminals: always UTF-8 text.
        {"a Latin-1 string: what is not UTF-8 replaced",
         {{"ID_VENDOR_ENC", "Soci\\xe9t\\xe9"}, {"ID_MODEL_ENC", "C\\xe2ble\\xff\\xc3"}},
         "Soci\uFFFDt\uFFFD C\uFFFDble\uFFFD\uFFFD"},
        {"UTF-8 kept whole, escaped or not",
         {{"ID_VENDOR_ENC", "M\\xc3\\xbcller"}, {"ID_MODEL_ENC", "串口\\x20线"}},
         "Müller 串口 线"},
        {"a C1 control (CSI) blanked", {{"ID_MODEL_ENC", "A\\xc2\\x9b2JB\\xc2\\x85C"}}, "A 2JB C"},
        {"code points beyond U+10FFFF and surrogates: replaced byte by byte",
         {{"ID_VENDOR_ENC", "A\\xed\\xa0\\x80"}, {"ID_MODEL_ENC", "Cable\\xf4\\x90\\x80\\x80"}},
         "A\uFFFD\uFFFD\uFFFD Cable\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a serial number that is not UTF-8", {{"ID_SERIAL_SHORT", "00\xe9"}}, "(00\uFFFD)"},
        {"a UART on the main board", {}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(c.properties), c.expected) << c.name;
}

// Knows one port, ttyUSB1, and records every name it is asked about, in order.
class TableDatabase : public PortDatabase {
public:
    PortDetails Describe(const std::string& name) override {
        asked.push_back(name);
        if (name == "ttyUSB1") return {"/dev/serial/by-id/usb-Acme_Cable_7-if00-port0", "Acme Cable (7)"};
        return {};
    }
    std::vector<std::string> asked;
};

TEST(DescribePorts, KeepsTheOrderAndAddsWhatTheDatabaseKnows) {
    TableDatabase database;
    // The names go in unsorted, ttyUSB1 before ttyS0, so the order kept is the caller's; the path
    // is /dev/ plus the name.
    const std::vector<PortInfo> ports = DescribePorts({"ttyUSB1", "ttyS0"}, &database);
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].name, "ttyUSB1");
    EXPECT_EQ(ports[0].path, "/dev/ttyUSB1");
    EXPECT_EQ(ports[0].byId, "/dev/serial/by-id/usb-Acme_Cable_7-if00-port0");
    EXPECT_EQ(ports[0].description, "Acme Cable (7)");
    EXPECT_EQ(ports[1].name, "ttyS0");
    EXPECT_EQ(ports[1].byId, "");
    EXPECT_EQ(ports[1].description, "");
    EXPECT_EQ(database.asked, (std::vector<std::string>{"ttyUSB1", "ttyS0"}));

    // With no database each port gets only its name and path.
    const std::vector<PortInfo> bare = DescribePorts({"ttyACM0"}, nullptr);
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].path, "/dev/ttyACM0");
    EXPECT_EQ(bare[0].byId, "");
}

// scripts/run.sh names its simulated DTU for the lists; only an absolute path counts.
TEST(SystemPorts, ListTheDemoTerminalLastDescribedAsWhatItIs) {
    // Counted first, so the check holds whatever real ports this machine has.
    const size_t systemCount = Ports().List().size();
    ASSERT_EQ(setenv("QUORVEL_DEMO_PORT", "/tmp/quorvel-demo-0/ttyDTU", 1), 0);
    const std::vector<PortInfo> ports = Ports().List();
    ASSERT_EQ(ports.size(), systemCount + 1);
    EXPECT_EQ(ports.back().name, "/tmp/quorvel-demo-0/ttyDTU");
    EXPECT_EQ(ports.back().path, "/tmp/quorvel-demo-0/ttyDTU");
    EXPECT_EQ(ports.back().byId, "");
    EXPECT_EQ(ports.back().description, "模拟DTU (quorvel-dtusim)");
    // A relative name is ignored and the list is back to the system's ports.
    ASSERT_EQ(setenv("QUORVEL_DEMO_PORT", "ttyDTU", 1), 0);
    EXPECT_EQ(Ports().List().size(), systemCount);
    ASSERT_EQ(unsetenv("QUORVEL_DEMO_PORT"), 0);
}

// The only test that reads this machine's udev database: whatever ports it
// has, a by-id name must lead to the port it is listed for.
TEST(UdevDatabase, ByIdNamesLeadToTheirPorts) {
    if (!UdevDatabaseAvailable())
        GTEST_SKIP() << "no udev database on this machine (/run/udev/data is missing, as in most containers)";
    const std::unique_ptr<PortDatabase> database = OpenUdevDatabase();
    ASSERT_NE(database, nullptr);
    // Only ports with a by-id name are checked; a machine with none passes.
    for (const PortInfo& port : DescribePorts(ListSerialPorts(), database.get())) {
        SCOPED_TRACE(port.name);
        if (port.byId.empty()) continue;
        EXPECT_TRUE(port.byId.starts_with("/dev/serial/by-id/"));
        // realpath follows the by-id link to the device it names and allocates its result, hence
        // free as the deleter.
        const std::unique_ptr<char, void (*)(void*)> target(realpath(port.byId.c_str(), nullptr), free);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(std::string(target.get()), port.path);
    }
}

// Where there is no udev daemon the monitor listens to the kernel; either way
// taking events must not wait for one.
TEST(UdevMonitor, ReceiveDoesNotBlock) {
    const std::unique_ptr<PortMonitor> monitor = OpenUdevMonitor();
    if (!monitor) GTEST_SKIP() << "this system offers no device event socket";
    EXPECT_GE(monitor->Fd(), 0);
    // Receive must return at once even when no event is pending, and any event it returns must
    // name a device.
    for (const PortMonitor::Event& event : monitor->Receive()) EXPECT_FALSE(event.name.empty());
}

}  // namespace
