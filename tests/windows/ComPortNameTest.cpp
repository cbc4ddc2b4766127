#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/PortList.h"
#include "platform/win/ComPortName.h"
#include "platform/win/WideText.h"

namespace {

TEST(ComPortName, DevicePathOrRefusal) {
    struct Case {
        const char* name;
        std::optional<std::wstring> path;
    };
    const Case cases[] = {
        {"COM7", L"\\\\.\\COM7"},
        {"com7", L"\\\\.\\COM7"},
        {"Com7", L"\\\\.\\COM7"},
        {"\\\\.\\COM7", L"\\\\.\\COM7"},
        {"COM10", L"\\\\.\\COM10"},
        {"\\\\.\\COM255", L"\\\\.\\COM255"},
        {"COM1", L"\\\\.\\COM1"},
        {"COM0", std::nullopt},
        {"COM07", std::nullopt},
        {"COM256", std::nullopt},
        {"COM1000", std::nullopt},
        {"COM", std::nullopt},
        {"COM7x", std::nullopt},
        {"COM-7", std::nullopt},
        {" COM7", std::nullopt},
        {"LPT1", std::nullopt},
        {"C:\\COM7", std::nullopt},
        {"\\\\.\\PhysicalDrive0", std::nullopt},
        {"\\\\?\\COM7", std::nullopt},
        {"/dev/ttyUSB0", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ComDevicePath(c.name), c.path) << c.name;
}

TEST(ComPortName, CheckPortNameAcceptsOnlyComPorts) {
    std::string devicePath;
    // On acceptance devicePath is filled with the upper-case device path, whatever the case of the
    // given name.
    EXPECT_EQ(CheckPortName("com12", devicePath), PortNameCheck::Accepted);
    EXPECT_EQ(devicePath, "\\\\.\\COM12");
    // A file path is refused outright rather than accepted as a device to open.
    EXPECT_EQ(CheckPortName("C:\\Windows\\win.ini", devicePath), PortNameCheck::Refused);
    EXPECT_FALSE(ResolvePortName("CON", devicePath)) << "the console is no serial port";
}

}  // namespace
