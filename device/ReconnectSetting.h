#pragma once

// Key "RECONNECT" of section "PC": after an unplug closed the port, the window
// reopens it by itself when the adapter comes back. Off unless the value
// begins with '1' (a missing key is off, so a settings file without it keeps
// the window as it was).
bool AutoReconnectEnabled();

// Writes "RECONNECT" as "1" or "0"; 0, or -1 when the file could not be written.
int SaveAutoReconnect(bool on);
