#pragma once

#include <string>

// Whether some process holds a flock() lock on the device node at `path`, from
// /proc/locks. Unlike trying the lock, it never makes a real holder's own
// attempt fail. A terminal's exclusive flag with no lock behind it was left by
// a program killed with SIGKILL.
bool SomeoneLocks(const std::string& path);
