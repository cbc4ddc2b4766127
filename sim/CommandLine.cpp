/*
 * Classifies one received line as a bare "AT" of exactly two characters in any case, or as "AT$"
 * followed by an alphanumeric name and then "?" or "=value#". The name is upper-cased as it is
 * read; any other tail makes the line Malformed, and a line without the "AT$" prefix is Unknown.
 */
#include "sim/CommandLine.h"

#include <cctype>

namespace {

// Only `text` is upper-cased, so `prefix` must be given in upper case to ever match.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

CommandLine ParseCommandLine(std::string_view line) {
    CommandLine command;
    if (line.size() == 2 && StartsWithNoCase(line, "AT")) {
        command.kind = CommandLine::Kind::Attention;
        return command;
    }
    if (!StartsWithNoCase(line, "AT$")) return command;

    size_t end = 3;
    while (end < line.size() && IsNameChar(line[end])) {
        command.name += static_cast<char>(std::toupper(static_cast<unsigned char>(line[end])));
        ++end;
    }
    command.kind = CommandLine::Kind::Malformed;
    // A line with no name, such as "AT$?", or with nothing after the name, such as "AT$UART",
    // stays Malformed, and so does any other tail, such as "=1" without its closing '#'.
    if (command.name.empty() || end == line.size()) return command;

    const std::string_view rest = line.substr(end);
    if (rest == "?") {
        command.kind = CommandLine::Kind::Query;
    } else if (rest.size() >= 2 && rest.front() == '=' && rest.back() == '#') {
        command.kind = CommandLine::Kind::Setting;
        // Example: "at$dfi=20#" gives the name DFI and the value "20", while a bare "=#" tail
        // gives an empty value.
        command.value = rest.substr(1, rest.size() - 2);
    }
    return command;
}
