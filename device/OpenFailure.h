#pragma once

#include <string>

#include "device/SerialLine.h"

// Why opening `port` failed, as one log line in words a technician can act on.
// For a permission problem it names the group that owns the device (read from
// the device itself; "dialout" when it cannot be told).
std::string DescribeOpenFailure(OpenError error, const std::string& port);
