#pragma once

#include "platform/PortInfo.h"

// The system's own ports, one source per platform: sysfs and udev on Linux
// (SystemPortsLinux.cpp), the registry and SetupAPI on Windows
// (win/SystemPortsWin32.cpp).
PortSource& SystemPorts();
