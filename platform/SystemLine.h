#pragma once

#include <memory>

#include "platform/SerialLine.h"

// The operating system's serial line: termios on Linux (posix/TermiosLine.cpp), a
// COM port on Windows (win/ComLine.cpp).
std::unique_ptr<SerialLine> MakeSystemLine();

// Releases every port this program holds open, so that the next program finds
// it free. For an ending signal or console event, just before the program
// exits: on Linux async-signal-safe; the line objects still think they are
// open, and nothing may use them afterwards.
void ReleaseHeldPort();
