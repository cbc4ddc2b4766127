#pragma once

#include <memory>

#include "platform/SerialLine.h"
#include "platform/SystemLine.h"

// The serial line over termios: exclusive open (TIOCEXCL and flock), raw 8N1 at
// the given speed, hang-up and EIO noted as "device gone", and a hang-up told
// at once (WatchHangUp) by a thread of its own.
std::unique_ptr<SerialLine> MakeTermiosLine();
// ReleaseHeldPort (platform/SystemLine.h) clears the exclusive flag of each
// port this program holds open (when it set it) and closes the port, which
// releases its lock.
