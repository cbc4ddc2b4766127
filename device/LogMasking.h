#pragma once

#include <string_view>

// Passwords never reach the log. Commands beginning with "AT$APN" carry the
// access point's password as their third value, "AT$PSWDAUTH" the SMS password
// as its second; both in the set command (after '=') and in the query's reply
// line (after ':'). The prefixes compare without regard to case, since a free
// command line typed by the user counts as well.

enum class LogLineKind {
    Command,  // "CMD->AT$APN=cmnet,user,secret#": values follow '=', a closing '#'
    Reply,    // "ACK->+APN:cmnet,user,secret\r\n": fields follow ':'
};

// Replaces each character of the password in the log line `line` (zero-terminated,
// changed in place) by '*'. `command` is the command the line belongs to; lines of
// other commands stay as they are. The password is the last value of both
// commands and may itself hold ',' or '#', so everything from its start to the
// line's end ('\r', '\n' or the terminator) is masked, except a command's closing
// '#'.
void MaskPassword(std::string_view command, char* line, LogLineKind kind);
