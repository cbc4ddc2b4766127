#pragma once

#include <string>

#include "platform/SerialLine.h"

// Why opening `port` failed, as one log line in words a technician can act on.
// For a permission problem it names the group that owns the device when that
// group is meant for serial access (dialout, uucp, serial; "dialout" when the
// device cannot be read); otherwise it gives the device's owner, group and mode
// and asks for an administrator.
std::string DescribeOpenFailure(OpenError error, const std::string& port);
