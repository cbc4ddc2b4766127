/*
 * Maps the run's outcome to exit codes and turns failed results into outcomes; other code reports
 * only outcomes.
 */
#include "cli/CliOutcome.h"

#include <cstdio>

#include "cli/CliSession.h"
#include "platform/EndingSignals.h"
#include "platform/Texts.h"

int ExitStatus(Outcome outcome) {
    switch (outcome) {
        case Outcome::kDone:
            return 0;
        case Outcome::kFailed:
            return 1;
        case Outcome::kWrongCommandLine:
            return 2;
        case Outcome::kDiffers:
            return 3;
        case Outcome::kStopped:
            // The signal number is added to kSignalExitBase, so a stop by a different signal gives
            // a different status.
            return kSignalExitBase + EndingSignal();
    }
    return 1;  // not reached: every outcome has its status
}

void SayProblem(const std::string& message) {
    std::fprintf(stderr, "%s\n", Text(TextId::kCliMessage, {message}).c_str());
}

Outcome OutcomeOf(const Result& result) {
    if (result) return Outcome::kDone;
    return result.status() == Status::kStopped ? Outcome::kStopped : Outcome::kFailed;
}
