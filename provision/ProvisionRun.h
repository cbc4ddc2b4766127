#pragma once

#include <string>
#include <vector>

#include "provision/ProvisionUnit.h"

class AuditFile;

// A provisioning run: every assigned port at once, each on a thread of its
// own with a device of its own (line, block, log): ports share nothing but
// the read-only settings, the audit file (appended a whole record at a time
// under its own lock) and the progress. One port's failure or time-out never
// stops or slows another.
//
//   port A: "started" record, session (open, handshake), version, write (+restart), verify
//           --> result record, progress
//   port B: ...                                              (all ports at once)

struct RunEnd {
    std::vector<std::string> results;  // each assignment's result, in their order
    bool auditFailed = false;          // a result could not be recorded
};

// Each unit is recorded as started before its device is touched: a run that
// ends half-way (power cut, SIGKILL, full disk) never leaves a device holding
// an identity the file does not name. Once `run.stop` is set, units not begun
// end "stopped" without being started. Returns when every port is done.
RunEnd RunAssignments(const std::vector<Assignment>& assignments, const RunSettings& run, AuditFile& audit,
                      ProvisionProgress& progress);
