#include "platform/PortList.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>

#include "platform/posix/NetworkPortName.h"

namespace {

constexpr const char* kTtyClassDir = "/sys/class/tty";
constexpr std::string_view kDevDir = "/dev/";
constexpr std::string_view kPtsDir = "/dev/pts/";

// Unix98 pseudo-terminal slaves have these majors; they have no sysfs entry.
constexpr unsigned kPtySlaveMajorFirst = 136;
constexpr unsigned kPtySlaveMajorLast = 143;

// The 8250 driver creates a ttyS entry for every port it reserves; those with
// no UART behind them report the port type 0 (PORT_UNKNOWN).
constexpr std::string_view kUnknownUartType = "0";
constexpr std::string_view kUartPrefix = "ttyS";

bool IsAllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Terminals that are never a serial port, though the system lists them: the
// controlling terminal, the console, the pty multiplexor (opening it makes a
// new pseudo-terminal) and the virtual consoles.
bool IsConsoleTerminal(std::string_view name) {
    constexpr std::string_view kVirtualConsolePrefix = "tty";
    if (name == kVirtualConsolePrefix || name == "console" || name == "ptmx") return true;
    return name.starts_with(kVirtualConsolePrefix) && IsAllDigits(name.substr(kVirtualConsolePrefix.size()));
}

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool HasUart(const std::string& entry) {
    if (!Exists(entry + "/device/driver")) return false;
    const std::string type = entry + "/type";
    return !Exists(type) || ReadFirstLine(type) != kUnknownUartType;
}

bool IsSerialPort(const std::string& ttyClassDir, const std::string& name) {
    if (IsConsoleTerminal(name)) return false;
    const std::string entry = ttyClassDir + "/" + name;
    if (!Exists(entry + "/device")) return false;
    return !name.starts_with(kUartPrefix) || HasUart(entry);
}

bool IsPseudoTerminal(std::string_view path, dev_t device) {
    return path.starts_with(kPtsDir) && IsAllDigits(path.substr(kPtsDir.size())) &&
           major(device) >= kPtySlaveMajorFirst && major(device) <= kPtySlaveMajorLast;
}

// The device number must match the one sysfs gives the terminal of that name,
// so a device node of some other kind that merely carries a tty's name fails.
bool IsListedTerminal(std::string_view path, dev_t device) {
    const std::string name(path.substr(path.rfind('/') + 1));
    if (name.empty() || IsConsoleTerminal(name)) return false;
    const std::string expected = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    return ReadFirstLine(std::string(kTtyClassDir) + "/" + name + "/dev") == expected;
}

// The controlling terminal's device number, from the seventh field of
// /proc/self/stat ("tty_nr", 0 for none); the command name before it is in
// parentheses and may hold spaces.
dev_t ControllingTerminal() {
    const std::string status = ReadFirstLine("/proc/self/stat");
    const size_t nameEnd = status.rfind(')');
    if (nameEnd == std::string::npos) return 0;
    std::istringstream fields(status.substr(nameEnd + 1));
    std::string state;
    long parent = 0;
    long group = 0;
    long session = 0;
    unsigned long tty = 0;
    if (!(fields >> state >> parent >> group >> session >> tty) || tty == 0) return 0;
    // The kernel's encoding: minor in bits 0-7 and 20-31, major in bits 8-19.
    return makedev((tty >> 8) & 0xfff, (tty & 0xff) | ((tty >> 12) & 0xfff00));
}

bool IsOwnTerminal(dev_t device) {
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        struct stat info {};
        if (fstat(stream, &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == device) return true;
    }
    return ControllingTerminal() == device;
}

// The name as a path: a plain name lives in /dev; a path must be absolute,
// so that a relative one cannot climb out of the working folder.
bool CandidatePath(const std::string& name, std::string& path) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') == std::string::npos) {
        path = std::string(kDevDir) + name;
        return true;
    }
    if (name.front() != '/') return false;
    path = name;
    return true;
}

}  // namespace

std::vector<std::string> ListSerialPorts() {
    return ListSerialPortsIn(kTtyClassDir);
}

std::vector<std::string> ListSerialPortsIn(const std::string& ttyClassDir) {
    std::vector<std::string> ports;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(ttyClassDir.c_str()), closedir);
    if (!dir) return ports;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name.starts_with('.')) continue;
        if (IsSerialPort(ttyClassDir, name)) ports.push_back(name);
    }
    return ports;
}

// Opening some devices has effects (a tape rewinds, a modem sees DTR), so the
// name is checked against the system's terminals before anything is opened: a
// port name from the settings file must never open an arbitrary file.
PortNameCheck CheckPortName(const std::string& name, std::string& devicePath) {
    if (HasNetworkScheme(name)) {
        NetworkPortName server;
        if (!ParseNetworkPortName(name, server)) return PortNameCheck::Refused;
        devicePath = server.Canonical();
        return PortNameCheck::Accepted;
    }
    std::string candidate;
    if (!CandidatePath(name, candidate)) return PortNameCheck::Refused;
    const std::unique_ptr<char, void (*)(void*)> resolved(realpath(candidate.c_str(), nullptr), std::free);
    if (!resolved) return errno == ENOENT ? PortNameCheck::Missing : PortNameCheck::Refused;
    struct stat info {};
    if (stat(resolved.get(), &info) != 0 || !S_ISCHR(info.st_mode)) return PortNameCheck::Refused;
    const std::string_view path = resolved.get();
    if (!IsPseudoTerminal(path, info.st_rdev) && !IsListedTerminal(path, info.st_rdev)) {
        return PortNameCheck::Refused;
    }
    if (IsOwnTerminal(info.st_rdev)) return PortNameCheck::OwnTerminal;
    devicePath = path;
    return PortNameCheck::Accepted;
}

bool ResolvePortName(const std::string& name, std::string& devicePath) {
    return CheckPortName(name, devicePath) == PortNameCheck::Accepted;
}
