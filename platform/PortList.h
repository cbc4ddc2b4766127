#pragma once

#include <string>
#include <vector>

// The real serial ports the system knows, named without "/dev/" ("ttyUSB0"),
// in the system's order (not sorted).
std::vector<std::string> ListSerialPorts();

// The same from a given tty class folder (normally "/sys/class/tty").
std::vector<std::string> ListSerialPortsIn(const std::string& ttyClassDir);

enum class PortNameCheck {
    Accepted,     // a terminal: open `devicePath`
    Missing,      // a well-formed name of nothing that exists (an adapter not plugged in)
    Refused,      // not a port name, or something other than a terminal
    OwnTerminal,  // the program's controlling terminal or one of its standard streams
};

// Turns a port name into the device path to open: a listed name means
// /dev/NAME; an absolute path (or symlink) is accepted only when it resolves to
// a character device the system lists as a terminal (/sys/class/tty/NAME, or a
// pseudo-terminal /dev/pts/N). Anything else is refused (false) before anything
// is opened. The program's own terminal is refused however it is named
// (/dev/stdin, /proc/self/fd/0, /dev/fd/1): AT commands would reach the user's
// shell and the raw mode would stay behind. On success `devicePath` is the
// resolved path, free of symlinks. A serial device server's port
// ("tcp://HOST:PORT", "rfc2217://HOST:PORT") is accepted when well formed,
// with its canonical name as `devicePath`; whether the server is there shows
// only when it is opened.
PortNameCheck CheckPortName(const std::string& name, std::string& devicePath);

// CheckPortName's answer as yes or no.
bool ResolvePortName(const std::string& name, std::string& devicePath);
