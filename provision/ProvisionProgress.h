#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "params/ParamDiff.h"

struct ManifestUnit;

// What one port's work for one unit is, how it ends, and what it says as it
// goes: the command line's output and a window's rows follow the same calls.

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
    bool touched = false;  // its "started" record was written: the device may hold its values
};

// Where a unit's work is: the handshake, a setting command being written
// (`number` of `of`), the restart, the read-back.
enum class UnitStep { kHandshake, kWriting, kRestarting, kReadingBack };
struct StepNote {
    UnitStep step = UnitStep::kHandshake;
    size_t number = 0;
    size_t of = 0;
};

// Told of every unit of a run as it happens. Each call comes on the thread of
// the unit's port, several ports at once: an implementation takes its own lock.
class ProvisionProgress {
public:
    virtual ~ProvisionProgress() = default;
    // The unit's work reached `note`.
    virtual void OnStep(const Assignment& assignment, const StepNote& note) = 0;
    // A piece of the unit's device log, as the device wrote it ("\r\n" line ends).
    virtual void OnLog(const Assignment& assignment, const char* text) = 0;
    // A problem with the unit or the run, one line without its end.
    virtual void OnProblem(const std::string& line) = 0;
    // The unit's end, and its record as the audit file got it (or should have).
    virtual void OnResult(const Assignment& assignment, const Attempt& attempt,
                          const std::string& record) = 0;
};
