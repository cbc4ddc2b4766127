#pragma once

#include <fcntl.h>

// Flags that every open() of the programs' own files adds. On Linux no
// descriptor leaks into a child program (O_CLOEXEC), and a FIFO put in a
// file's place never blocks (O_NONBLOCK). On Windows the bytes stay as they
// are (O_BINARY: text mode would turn CRLF into LF), no handle is inherited,
// and there are no FIFOs to wait on.
#ifdef _WIN32
inline constexpr int kOpenFlags = O_BINARY | O_NOINHERIT;
#else
inline constexpr int kOpenFlags = O_CLOEXEC | O_NONBLOCK;
#endif
