#include <windows.h>
// SetupAPI after windows.h.
#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/PortList.h"
#include "platform/SystemPorts.h"
#include "platform/win/ComPortName.h"
#include "platform/win/WideText.h"

namespace {

constexpr wchar_t kSerialCommKey[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";
constexpr size_t kNameChars = 256;
constexpr std::string_view kDeviceNamespace = "\\\\.\\";

// The COM ports the serial drivers registered: each value of SERIALCOMM is
// one port's name ("COM7").
std::vector<std::string> RegisteredPorts() {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSerialCommKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    for (DWORD index = 0;; ++index) {
        wchar_t valueName[kNameChars];
        DWORD valueNameChars = kNameChars;
        wchar_t data[kNameChars] = {};
        DWORD dataBytes = sizeof data - sizeof(wchar_t);  // room for a terminator the registry may lack
        DWORD type = 0;
        const LONG status = RegEnumValueW(key, index, valueName, &valueNameChars, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data), &dataBytes);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status == ERROR_SUCCESS && type == REG_SZ) names.push_back(WideToUtf8(data));
    }
    RegCloseKey(key);
    return names;
}

// The friendly name of each port of the Ports class ("USB-SERIAL CH340
// (COM7)"), by the port's name.
std::map<std::string, std::string> FriendlyNames() {
    std::map<std::string, std::string> names;
    HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE) return names;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE) continue;
        wchar_t portName[kNameChars] = {};
        DWORD bytes = sizeof portName - sizeof(wchar_t);
        const bool named = RegQueryValueExW(key, L"PortName", nullptr, nullptr,
                                            reinterpret_cast<BYTE*>(portName), &bytes) == ERROR_SUCCESS;
        RegCloseKey(key);
        wchar_t friendly[kNameChars] = {};
        if (named && SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_FRIENDLYNAME, nullptr,
                                                       reinterpret_cast<BYTE*>(friendly),
                                                       sizeof friendly - sizeof(wchar_t), nullptr))
            names[WideToUtf8(portName)] = WideToUtf8(friendly);
    }
    SetupDiDestroyDeviceInfoList(devices);
    return names;
}

unsigned ComNumber(const std::string& name) {
    return static_cast<unsigned>(std::stoul(name.substr(3)));
}

class WindowsPorts : public PortSource {
public:
    std::vector<PortInfo> List() override {
        const std::map<std::string, std::string> friendly = FriendlyNames();
        std::vector<PortInfo> ports;
        for (const std::string& name : ListSerialPorts()) {
            const auto found = friendly.find(name);
            ports.push_back({name, std::string(kDeviceNamespace) + name, "",
                             found == friendly.end() ? "" : found->second});
        }
        return ports;
    }
    // Windows tells of arriving ports by window messages, which a console
    // program has none of: the lists are taken anew instead.
    std::unique_ptr<PortMonitor> Watch() override { return nullptr; }
};

}  // namespace

PortSource& SystemPorts() {
    static WindowsPorts system;
    return system;
}

// Sorted by number (COM2 before COM10), each once, in upper case.
std::vector<std::string> ListSerialPorts() {
    std::vector<std::string> names;
    for (const std::string& registered : RegisteredPorts()) {
        const std::optional<std::wstring> path = ComDevicePath(registered);
        if (path) names.push_back(WideToUtf8(path->substr(kDeviceNamespace.size())));
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return ComNumber(a) < ComNumber(b); });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Only COM port names are accepted; whether the port exists shows when it is
// opened. The Linux checks (own terminal, by-id names) have nothing to do
// here: a console is no COM port.
PortNameCheck CheckPortName(const std::string& name, std::string& devicePath) {
    const std::optional<std::wstring> path = ComDevicePath(name);
    if (!path) return PortNameCheck::Refused;
    devicePath = WideToUtf8(*path);
    return PortNameCheck::Accepted;
}

bool ResolvePortName(const std::string& name, std::string& devicePath) {
    return CheckPortName(name, devicePath) == PortNameCheck::Accepted;
}
