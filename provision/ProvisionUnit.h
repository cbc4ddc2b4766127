#pragma once

#include <string>
#include <vector>

#include "cli/CliSession.h"
#include "params/DtuParams.h"
#include "params/ParamDiff.h"

struct ManifestUnit;

// One port's work for one unit of `provision`, and the audit record of it.

inline constexpr const char* kResultStarted = "started";
inline constexpr const char* kResultOk = "ok";
inline constexpr const char* kResultFailed = "failed";
inline constexpr const char* kResultMismatch = "mismatch";
inline constexpr const char* kResultStopped = "stopped";

struct Assignment {
    std::string port;
    const ManifestUnit* unit;
};

struct Attempt {
    std::string result = kResultFailed;
    std::string error;                         // failed only
    std::vector<ParamDifference> differences;  // mismatch only
    std::string version;                       // the device's AT$VERSION? answer
};

// What every port's work follows, read once before the first port is opened:
// the ports never read the settings file themselves.
struct RunSettings {
    DtuParams parameterSet{};
    SessionSettings session;
    bool verify = true;
};

// The unit's fields laid over the parameter set and written to the device on
// the assigned port in a session of its own, with a device, a block and a log
// sink of its own: restarted per "RESETDEV", read back unless told not to.
// Runs on the port's own thread; an exception fails this unit alone.
Attempt ProvisionUnit(const Assignment& assignment, const RunSettings& run);

// The audit file's record of the attempt: one JSON object, no line end.
std::string AuditRecord(const Assignment& assignment, const Attempt& attempt);
