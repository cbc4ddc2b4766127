#pragma once

#include <string>
#include <vector>

// What a command-line program does first, before any thread or file: on
// Linux, standard descriptors the caller left closed are held by /dev/null
// (or the next file opened, the serial port, would take their place) and
// SIGXFSZ is ignored (IgnoreFileSizeSignal); on Windows the console shows
// UTF-8, the program's output. Returns the arguments as UTF-8 (Windows hands
// main() the ANSI code page's, which loses Chinese text).
std::vector<std::string> StartProgram(int argc, char** argv);
