#pragma once

#include <memory>

#include "platform/SerialLine.h"

class Clock;

// The serial line of a serial device server (ser2net or a box on the LAN):
// "tcp://HOST:PORT" carries the bytes as they are, "rfc2217://HOST:PORT" adds
// Telnet with the COM-PORT-OPTION, so the speed and framing of the open and
// the purges reach the server's port. The server closing the connection is an
// unplugged adapter. A TCP port has no lock: the server decides who may
// connect. Opening (name resolution, connection, negotiation) gives up after
// 5 s; every wait goes through `clock`, which must outlive the line.
std::unique_ptr<SerialLine> MakeNetworkLine(Clock& clock);
