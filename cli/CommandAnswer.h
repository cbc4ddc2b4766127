#pragma once

#include <string>
#include <string_view>

// The answer `version` and `send` print for one command: the part of the reply
// the log shows after "ACK->" (a '+' line whole; any other reply from its "OK",
// failing that its "ERROR,", to the line's end), decoded from the device code
// page into UTF-8, without its line end, control characters escaped as in
// the log. "" when the device gave no such
// answer. A password in it is masked as in the log unless `showSecrets`.
// `command` is the line sent ("AT$APN?\r\n"), `reply` the transaction's reply
// area.
std::string CommandAnswer(std::string_view command, const char* reply, bool showSecrets);
