#pragma once

#include <cstddef>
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
//
// The line holds at most kNetworkReceiveLimit received bytes (a DTU's answer
// is a few hundred): more waits in the socket until they are read, so a
// server that floods is held back by TCP and nothing it sent is lost.
constexpr size_t kNetworkReceiveLimit = 64 * 1024;
std::unique_ptr<SerialLine> MakeNetworkLine(Clock& clock);
