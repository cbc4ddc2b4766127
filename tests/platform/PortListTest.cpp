#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/PortList.h"

namespace {

namespace fs = std::filesystem;

bool IsConsoleName(const std::string& name) {
    if (name == "tty" || name == "console" || name == "ptmx") return true;
    return name.size() > 3 && name.starts_with("tty") &&
           std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whatever ports this machine has, the names are plain names of real ports.
TEST(PortListTest, ListsPlainNamesOfRealPortsOnly) {
    for (const std::string& name : ListSerialPorts()) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_FALSE(name.starts_with("pts"));
        EXPECT_FALSE(IsConsoleName(name));
        if (fs::exists("/dev/" + name)) {
            std::string path;
            EXPECT_TRUE(ResolvePortName(name, path)) << "a listed name must open";
            EXPECT_EQ(path, "/dev/" + name);
        }
    }
}

// A tty class folder laid out as sysfs lays it out, with one entry per kind.
class FakeTtyClass : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quorvel-ttyclass-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override {
        if (!root.empty()) fs::remove_all(root);
    }

    // An entry; `driver` adds device/driver, `uartType` writes the type file.
    void Add(const std::string& name, bool device, bool driver = false, const char* uartType = nullptr) {
        fs::create_directories(root / name);
        if (device) fs::create_directories(root / name / "device");
        if (driver) fs::create_directories(root / name / "device" / "driver");
        if (uartType != nullptr) std::ofstream(root / name / "type") << uartType << "\n";
    }

    fs::path root;
};

TEST_F(FakeTtyClass, KeepsPortsWithHardwareBehindThem) {
    Add("ttyS0", true, true, "4");  // a 16550A
    Add("ttyS1", true, true, "0");  // reserved, no UART
    Add("ttyS2", false);            // no device at all
    Add("ttyS3", true, false);      // a device but no driver bound
    Add("ttyS4", true, true);       // a UART driver without a type file
    Add("ttyUSB0", true);           // USB adapter
    Add("ttyACM0", true);           // USB modem
    Add("ttyAMA0", true, true);     // another UART family
    Add("tty0", true);              // virtual consoles, even with a device
    Add("tty12", false);
    Add("tty", false);
    Add("console", false);
    Add("ptmx", false);
    Add("rfcomm0", false);  // a terminal without a device link

    std::vector<std::string> listed = ListSerialPortsIn(root.string());
    std::sort(listed.begin(), listed.end());  // readdir order of the fake is its own
    const std::vector<std::string> expected = {"ttyACM0", "ttyAMA0", "ttyS0", "ttyS4", "ttyUSB0"};
    EXPECT_EQ(listed, expected);
}

TEST_F(FakeTtyClass, MissingFolderListsNothing) {
    EXPECT_TRUE(ListSerialPortsIn((root / "absent").string()).empty());
}

}  // namespace
