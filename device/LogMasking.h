#pragma once

#include <string>
#include <string_view>
#include <vector>

// Passwords never reach the log. Which commands carry one, and as which value,
// is the parameter table's knowledge (its fields marked secret): the table
// hands the list in once at start-up (params/ParamTable.cpp), before any
// device logs. The password stands at the same place in the set command
// (after '=') and in the query's reply line (after ':'). The commands compare
// without regard to case, since a free command line typed by the user counts
// as well.

// A command carrying a password: "AT$APN" carries the access point's as its third value.
struct SecretValue {
    std::string command;  // the command's beginning, upper case: "AT$APN"
    int value;            // which value holds the password, counted from 1
    bool operator==(const SecretValue&) const = default;
};

// Replaces the list. Called before any thread logs: MaskPassword reads it unlocked.
void SetSecretValues(std::vector<SecretValue> values);
const std::vector<SecretValue>& SecretValues();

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
