// quorvel-cli ports, --long and --json: the formats on a list of the test's
// own, and the three forms agreeing on this machine's list, whatever it holds.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/PortsCommand.h"
#include "platform/CodePage.h"
#include "tests/cli/CliRig.h"
#include "tests/cli/JsonReader.h"
#include "tests/support/FakePorts.h"

namespace {

// The first port's by-id link is filled in by UsbPort. The second has neither link nor
// description. The third's description holds quotes and a backslash, to check escaping.
const std::vector<PortInfo> kPorts = {
    UsbPort("ttyUSB1", "FTDI FT232R USB UART", "A50285BI"),
    {"ttyS0", "/dev/ttyS0", "", ""},
    {"ttyACM0", "/dev/ttyACM0", "", "Odd \"quoted\" \\ name"},
};

// Long rows are name, by-id link or "-", and description, joined by tabs. A USB description gets
// its serial added in parentheses. JSON writes a missing link as null and escapes '"' and '\\'.
TEST(PortsFormat, Cases) {
    const struct {
        PortsFormat format;
        const char* expected;
    } cases[] = {
        {PortsFormat::Names, "ttyUSB1\nttyS0\nttyACM0\n"},
        {PortsFormat::Long,
         "ttyUSB1\t/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\tFTDI FT232R USB UART "
         "(A50285BI)\n"
         "ttyS0\t-\t\n"
         "ttyACM0\t-\tOdd \"quoted\" \\ name\n"},
        {PortsFormat::Json,
         "[{\"name\":\"ttyUSB1\",\"path\":\"/dev/ttyUSB1\","
         "\"byId\":\"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\","
         "\"description\":\"FTDI FT232R USB UART (A50285BI)\"},"
         "{\"name\":\"ttyS0\",\"path\":\"/dev/ttyS0\",\"byId\":null,\"description\":\"\"},"
         "{\"name\":\"ttyACM0\",\"path\":\"/dev/ttyACM0\",\"byId\":null,"
         "\"description\":\"Odd \\\"quoted\\\" \\\\ name\"}]\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatPorts(kPorts, c.format), c.expected);
    // An empty list prints nothing in the two text forms, but still prints a complete empty array
    // as JSON.
    EXPECT_EQ(FormatPorts({}, PortsFormat::Names), "");
    EXPECT_EQ(FormatPorts({}, PortsFormat::Long), "");
    EXPECT_EQ(FormatPorts({}, PortsFormat::Json), "[]\n");
}

// Whatever bytes a port's name, link or description holds, the output is
// UTF-8 JSON: a byte that is not UTF-8 becomes U+FFFD.
TEST(PortsFormat, JsonIsUtf8WhateverThePortsHold) {
    // 0xFF, 0xE9 and 0xE2 each become one U+FFFD. "C\xe2" is split from "ble" so the hex escape
    // does not take in the 'b'.
    const std::vector<PortInfo> ports = {{"ttyUSB\xff", "/dev/ttyUSB\xff",
                                          "/dev/serial/by-id/usb-Soci\xe9t\xe9-if00",
                                          "Soci\xe9t\xe9 C\xe2"
                                          "ble"}};
    const std::string json = FormatPorts(ports, PortsFormat::Json);
    EXPECT_TRUE(IsUtf8(json)) << json;
    EXPECT_EQ(json,
              "[{\"name\":\"ttyUSB\uFFFD\",\"path\":\"/dev/ttyUSB\uFFFD\","
              "\"byId\":\"/dev/serial/by-id/usb-Soci\uFFFDt\uFFFD-if00\","
              "\"description\":\"Soci\uFFFDt\uFFFD C\uFFFDble\"}]\n");
    JsonValue array;
    std::string error;
    // The replaced output must also parse as JSON.
    EXPECT_TRUE(ParseJson(json, array, error)) << error;
}

// Strict UTF-8: what a loose check passes (a code point above U+10FFFF, a
// five-byte form) is replaced too, or no JSON reader would take the list.
TEST(PortsFormat, JsonIsStrictUtf8) {
    // Five U+FFFD replace the five-byte form's five bytes, and four replace the four bytes that
    // would encode a value above U+10FFFF. So each invalid byte is replaced on its own.
    const std::vector<PortInfo> ports = {{"ttyUSB0", "/dev/ttyUSB0",
                                          "/dev/serial/by-id/usb-\xF8\x88\x80\x80\x80-if00",
                                          "Cable\xF4\x90\x80\x80"}};
    const std::string r = "\uFFFD";
    EXPECT_EQ(FormatPorts(ports, PortsFormat::Json),
              "[{\"name\":\"ttyUSB0\",\"path\":\"/dev/ttyUSB0\",\"byId\":\"/dev/serial/by-id/usb-" + r + r +
                  r + r + r + "-if00\",\"description\":\"Cable" + r + r + r + r + "\"}]\n");
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(CliPorts, TheThreeFormsListTheSamePortsInTheSameOrder) {
    // These runs use this machine's real ports, so only agreement between the three forms is
    // checked, never a fixed list.
    const CliResult names = RunProgram(QUORVEL_CLI, {"ports"}, "", kCliRunLimitMs);
    const CliResult longList = RunProgram(QUORVEL_CLI, {"ports", "--long"}, "", kCliRunLimitMs);
    const CliResult json = RunProgram(QUORVEL_CLI, {"ports", "--json"}, "", kCliRunLimitMs);
    for (const CliResult* run : {&names, &longList, &json}) {
        EXPECT_EQ(run->status, 0) << run->err;
        EXPECT_EQ(run->err, "");
    }

    const std::vector<std::string> listed = Lines(names.out);
    const std::vector<std::string> rows = Lines(longList.out);
    ASSERT_EQ(rows.size(), listed.size()) << longList.out;
    JsonValue array;
    std::string error;
    ASSERT_TRUE(ParseJson(json.out, array, error)) << error << "\n" << json.out;
    ASSERT_EQ(array.kind, JsonValue::Kind::Array);
    ASSERT_EQ(array.items.size(), listed.size()) << json.out;

    for (size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(listed[i]);
        const std::vector<std::string> expectedKeys = {"name", "path", "byId", "description"};
        const JsonValue& port = array.items[i];
        ASSERT_EQ(port.keys, expectedKeys);
        EXPECT_EQ(port.Member("name")->text, listed[i]);
        EXPECT_EQ(port.Member("path")->text, "/dev/" + listed[i]);
        const JsonValue& byId = *port.Member("byId");
        // A null by-id link is shown as "-" in the long form, as FormatPorts writes it.
        const std::string byIdColumn = byId.kind == JsonValue::Kind::Null ? "-" : byId.text;
        // Each long row must rebuild from the same port's JSON fields in the same position, so the
        // order matches as well as the contents.
        EXPECT_EQ(rows[i], listed[i] + "\t" + byIdColumn + "\t" + port.Member("description")->text);
    }
}

}  // namespace
