#pragma once

#include <memory>

#include "device/SerialLine.h"

// The serial line over termios: exclusive open (TIOCEXCL and flock), raw 8N1 at
// the given speed, hang-up and EIO noted as "device gone".
std::unique_ptr<SerialLine> MakeTermiosLine();
