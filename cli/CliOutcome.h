#pragma once

#include <string>

#include "platform/Result.h"

// What a run of quorvel-cli came to. ExitStatus() alone turns it into the
// process's exit status: the rest of cli/ and the core never speak in exit
// codes (but for the signal handler, which must end the program at once).
enum class Outcome {
    kDone,              // 0: the command ran to its end
    kFailed,            // 1: see the log or the message on standard error
    kWrongCommandLine,  // 2
    kDiffers,           // 3: diff, write --verify, provision found fields that differ
    kStopped,           // 128 + the ending signal (130 for Ctrl-C)
};

int ExitStatus(Outcome outcome);

// "quorvel-cli: MESSAGE" on standard error: a message of exit 1 or 2.
void SayProblem(const std::string& message);

// A failed step as an outcome: kStopped when an ending signal stopped it, else kFailed.
Outcome OutcomeOf(const Result& result);
