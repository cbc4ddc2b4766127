#pragma once

#include <atomic>
#include <string>

#include "params/DtuParams.h"
#include "provision/DeviceSession.h"
#include "provision/ProvisionProgress.h"

// One port's work for one unit of a provisioning run, and the audit record of it.

// Never set: a run nobody stops.
inline const std::atomic<bool> kNoStop{false};

// What every port's work follows, read once before the first port is opened:
// the ports never read the settings file themselves.
struct RunSettings {
    DtuParams parameterSet{};
    SessionSettings session;
    bool verify = true;
    // Set (by a signal handler, a window's button) to stop the run: units not
    // begun are not started, a handshake gives way, the writes under way finish.
    const std::atomic<bool>* stop = &kNoStop;
    // Why a unit not begun was not started once `stop` is set.
    std::string stopReason = "stopped";
};

// The unit's fields laid over the parameter set and written to the device on
// the assigned port in a session of its own, with a device and a block of its
// own, its log going to `progress`: restarted per "RESETDEV", read back unless
// told not to. Runs on the port's own thread; an exception fails this unit alone.
Attempt ProvisionUnit(const Assignment& assignment, const RunSettings& run, ProvisionProgress& progress);

// The audit file's record of the attempt: one JSON object, no line end.
std::string AuditRecord(const Assignment& assignment, const Attempt& attempt);
