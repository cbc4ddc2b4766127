#pragma once

#include <cstdint>
#include <string>

#include "cli/CliOutcome.h"

class CDtuDevice;
struct CliArgs;
struct SessionSettings;

// monitor [--hex] [--for SECONDS] [--until TEXT]: what arrives on the open
// port, one line per received line with its local time, on standard output
// (flushed line by line, for a script that reads as it comes). Done when
// --for ran out or a line held --until's TEXT (in its text, --hex or not);
// kDiffers when --for ran out before TEXT was seen; kFailed when the port
// went away or standard output could not be written. Ctrl-C ends the program
// through the interrupt handler (130), every line printed before it kept.
Outcome RunMonitor(const CliArgs& args, CDtuDevice& device, const SessionSettings& settings);

// --for's value: seconds above 0, a fraction allowed ("2.5"); false otherwise.
bool ParseMonitorSeconds(const std::string& text, uint64_t& ms);
