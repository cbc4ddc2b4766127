#pragma once

#include <string>
#include <utility>

// What kind of failure an operation met. The front ends choose their reaction
// by it (a message box, an exit status); the message says the details.
enum class Status {
    kOk,
    kNotFound,    // no such port, file or host
    kBusy,        // another program holds the port
    kDenied,      // no permission
    kRefused,     // input that cannot be used as it stands: nothing was done
    kTimedOut,    // no answer in time
    kNoAnswer,    // an answer came, but not the one asked for
    kDeviceGone,  // the adapter or the connection went away
    kPartlySent,  // a command went out only in part (a write time-out): nothing may follow it
    kStopped,     // stopped by the user or a signal
    kFailed,      // any other failure
};

// The one result of the core's operations: a status and, when it is not kOk,
// why, in words for the log or the user. Returned, never kept aside for a
// later "last error" call.
class [[nodiscard]] Result {
public:
    Result() = default;
    static Result Ok() { return {}; }
    static Result Failure(Status status, std::string message) { return Result(status, std::move(message)); }

    bool ok() const { return status_ == Status::kOk; }
    explicit operator bool() const { return ok(); }
    Status status() const { return status_; }
    const std::string& message() const { return message_; }
    // The same status and message: the same outcome.
    bool operator==(const Result& other) const = default;

private:
    Result(Status status, std::string message) : status_(status), message_(std::move(message)) {}

    Status status_ = Status::kOk;
    std::string message_;
};
