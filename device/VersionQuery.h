#pragma once

#include <string>

#include "platform/Result.h"

class CDtuDevice;

// The device's software version: the query "AT$VERSION?" and its answer.
inline constexpr char kVersionQuery[] = "AT$VERSION?\r\n";

// Sends the version query; `reply` (kReplySize bytes) holds the answer as it
// came, which the log shows. Fails as SendCommand does.
Result QueryVersion(CDtuDevice& device, char* reply);

// The version the device reported: its answer without the line end, decoded
// into UTF-8; "" when the query got no usable answer.
std::string DeviceVersion(CDtuDevice& device);
