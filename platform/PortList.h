#pragma once

#include <string>
#include <vector>

// The real serial ports the system knows, named without "/dev/" ("ttyUSB0"),
// in the system's order (not sorted).
std::vector<std::string> ListSerialPorts();

// Turns a port name into the device path to open: a listed name means
// /dev/NAME; an absolute path (or symlink) is accepted only when it resolves to
// a character device the system lists as a terminal (/sys/class/tty/NAME, or a
// pseudo-terminal /dev/pts/N). Anything else is refused (false) before anything
// is opened.
bool ResolvePortName(const std::string& name, std::string& devicePath);
