#pragma once

#include "platform/Result.h"

// Key "RECONNECT" of section "PC": after an unplug closed the port, the window
// reopens it by itself when the adapter comes back. Off unless the value
// begins with '1' (a missing key is off, so a settings file without it keeps
// the window as it was).
bool AutoReconnectEnabled();

// Writes "RECONNECT" as "1" or "0"; fails as WriteSetting does.
Result SaveAutoReconnect(bool on);
