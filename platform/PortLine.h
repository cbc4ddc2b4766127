#pragma once

#include <memory>

#include "platform/SerialLine.h"

// The program's serial line: each Open takes the termios line for a terminal
// and the network line for "tcp://" and "rfc2217://" names, so the device, the
// command line and the window name a server's port as they name a local one.
std::unique_ptr<SerialLine> MakePortLine();
