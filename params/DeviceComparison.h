#pragma once

#include <vector>

#include "params/DtuParams.h"
#include "params/ParamDiff.h"
#include "params/ParamTransfer.h"

class CDtuDevice;

// The device read and compared with a reference block, shared by the command
// line (diff, write --verify, provision) and the window ("比较设备与配置文件").
// The read goes into a block of its own: the device's block (the pages' block
// in the window) stays as it was, and no page takes part.

struct DeviceComparison {
    Result read;  // the read's result; differences only when it is ok
    std::vector<ParamDifference> differences;
};

// Runs on the caller's thread (a worker in the window); the device is in
// configuration mode. Passwords in the differences are masked unless `showSecrets`.
DeviceComparison CompareDeviceWith(CDtuDevice& device, const DtuParams& reference, bool showSecrets);

// A parameter set does not carry the SMS authorisation flag: a set read from
// a file takes it from its password, as the SMS page would have stored it.
void TakeSmsFlagFromPassword(DtuParams& params);
