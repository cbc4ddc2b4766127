#include "cli/CliOutcome.h"

#include "cli/CliSession.h"
#include "platform/EndingSignals.h"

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
            return kSignalExitBase + EndingSignal();
    }
    return 1;  // not reached: every outcome has its status
}

Outcome OutcomeOf(const Result& result) {
    if (result) return Outcome::kDone;
    return result.status() == Status::kStopped ? Outcome::kStopped : Outcome::kFailed;
}
