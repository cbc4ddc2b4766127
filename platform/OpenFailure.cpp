/*
 * Turns an OpenFailure into a failed Result: a status the front ends react to, and a log-line
 * message from the current language's texts. Several failures share one status, so the message is
 * what tells them apart. A permission failure gets advice about the device itself instead of a
 * fixed text.
 */
#include "platform/OpenFailure.h"

#include "platform/PortPermission.h"
#include "platform/Texts.h"

namespace {

// The log line that says why.
std::string Reason(OpenFailure why, const std::string& port) {
    switch (why) {
        case OpenFailure::kNotFound:
            return Text(TextId::kReasonNoSuchPort, {port});
        case OpenFailure::kBusy:
            return Text(TextId::kReasonPortBusy, {port});
        case OpenFailure::kExclusiveLeftBehind:
            return Text(TextId::kReasonExclusiveLeftBehind, {port});
        case OpenFailure::kPermissionDenied:
            // The advice depends on the device's group and mode, so it is built by
            // PermissionAdvice rather than taken from a text.
            return PermissionAdvice(port);
        case OpenFailure::kRefusedName:
            return Text(TextId::kReasonNotAPortName, {port});
        case OpenFailure::kOwnTerminal:
            return Text(TextId::kReasonOwnTerminal, {port});
        case OpenFailure::kBadSpeed:
            return Text(TextId::kReasonNoSpeed);
        case OpenFailure::kGetStateFailed:
        case OpenFailure::kSetStateFailed:
            return Text(TextId::kReasonLineSettingsRefused);
        case OpenFailure::kOther:
            break;
    }
    return Text(TextId::kReasonOpenSystemError);
}

// A settings read or write that failed, and kOther, fall through to kFailed after the switch. An
// exclusive flag left behind counts as busy, the same as a port someone holds.
Status StatusOf(OpenFailure why) {
    switch (why) {
        case OpenFailure::kNotFound:
            return Status::kNotFound;
        case OpenFailure::kBusy:
        case OpenFailure::kExclusiveLeftBehind:
            return Status::kBusy;
        case OpenFailure::kPermissionDenied:
            return Status::kDenied;
        case OpenFailure::kRefusedName:
        case OpenFailure::kOwnTerminal:
        case OpenFailure::kBadSpeed:
            return Status::kRefused;
        case OpenFailure::kGetStateFailed:
        case OpenFailure::kSetStateFailed:
        case OpenFailure::kOther:
            break;
    }
    return Status::kFailed;
}

}  // namespace

Result OpenFailed(OpenFailure why, const std::string& port) {
    return Result::Failure(StatusOf(why), Reason(why, port));
}
