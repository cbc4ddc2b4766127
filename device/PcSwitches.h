#pragma once

#include "platform/Result.h"

// The window's on/off choices in section "PC". Each is off unless its value
// begins with '1' (a missing key is off, so a settings file without it keeps
// the window as it was), and is written as "1" or "0" (failing as WriteSetting does).

// "RECONNECT": after an unplug closed the port, the window reopens it by
// itself when the adapter comes back.
bool AutoReconnectEnabled();
Result SaveAutoReconnect(bool on);

// "MONITOR": after a restart the window keeps the port open and opens the
// serial monitor, instead of closing the port.
bool MonitorAfterRestartEnabled();
Result SaveMonitorAfterRestart(bool on);
