#pragma once

#include <string>
#include <string_view>

// One command line as the DTU receives it, line end already removed.
//   query    "AT$NAME?"
//   setting  "AT$NAME=v1,v2,...#"
// The name is matched without regard to case; the values stay raw bytes.
struct CommandLine {
    enum class Kind {
        Query,
        Setting,
        Attention,  // a bare "AT": the usual "are you there" probe
        Malformed,  // "AT$" and a name, but neither a query nor a setting
        Unknown,    // not a command of this device at all
    };

    Kind kind = Kind::Unknown;
    std::string name;   // upper case, without "AT$": "UART", "SERVER2"
    std::string value;  // Setting only: the bytes between '=' and the closing '#'
};

CommandLine ParseCommandLine(std::string_view line);
