#pragma once

#include <string>
#include <string_view>

// Whole-buffer reads and writes on a file descriptor, going on after a signal
// interrupted them (EINTR).

// Writes all of `bytes`; false, with errno set, when the file takes no more.
bool WriteAll(int fd, std::string_view bytes);

// Appends everything up to the end of the file to `text`; false, with errno
// set, on a read error.
bool ReadAll(int fd, std::string& text);
