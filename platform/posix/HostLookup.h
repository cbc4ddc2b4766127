#pragma once

#include <netdb.h>

#include <cstdint>
#include <memory>

#include "platform/Result.h"
#include "platform/posix/NetworkPortName.h"

class Clock;

using AddressList = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

// The addresses of a server port's host, for a stream connection. An address
// written as such is taken at once, an IPv4 one read as four decimal numbers
// (ReadDottedHost: any other numeric form fails with kRefused). A name is
// looked up by getaddrinfo(), which has no time limit of its own (a dead DNS
// server holds it for many seconds), so it runs on a thread that is not
// waited for past `deadlineMs` (`clock`'s time); that thread then frees its
// answer itself. Fails with kNotFound (the name does not resolve) or
// kTimedOut, the message a log line.
Result LookUpHost(const NetworkPortName& port, Clock& clock, uint64_t deadlineMs, AddressList& addresses);
