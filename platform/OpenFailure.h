#pragma once

#include <string>

#include "platform/Result.h"

// Why a serial port could not be opened.
enum class OpenFailure {
    kNotFound,     // no such port
    kRefusedName,  // not a serial port name or terminal device path: nothing was opened
    kOwnTerminal,  // the program's own terminal (controlling terminal, standard stream): nothing was opened
    kBusy,         // another program holds the port
    kExclusiveLeftBehind,  // refused by an exclusive flag that a killed program left, with nobody's lock
                           // behind it
    kPermissionDenied,     // the user is not in the group that owns the device
    kBadSpeed,             // a speed of 0: every time limit divides by it
    kGetStateFailed,       // the line settings could not be read
    kSetStateFailed,       // the line settings could not be applied
    kOther,
};

// The failed open of `port` as a result: its status, and as its message one
// log line in words a technician can act on. For a permission problem it
// names the group that owns the device when that group is meant for serial
// access (dialout, uucp, serial; "dialout" when the device cannot be read);
// otherwise it gives the device's owner, group and mode and asks for an
// administrator.
Result OpenFailed(OpenFailure why, const std::string& port);
