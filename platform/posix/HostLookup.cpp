/*
 * Turns a server port's host into the addresses a stream connection can try, within a deadline. An
 * address written as such resolves at once with AI_NUMERICHOST. A name goes to a detached thread
 * that shares a Resolution with the caller through a shared_ptr, while the caller checks it under
 * its mutex every kPollMs. On timeout the caller marks the Resolution abandoned and leaves;
 * otherwise it takes the list. The shared_ptr keeps the state alive for whichever side finishes
 * last.
 */
#include "platform/posix/HostLookup.h"

#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/Clock.h"
#include "platform/Texts.h"
#include "platform/posix/DottedAddress.h"

namespace {

constexpr uint32_t kPollMs = 1;

// Shared by the waiting open and the thread that looks the name up.
struct Resolution {
    std::mutex mutex;
    bool done = false;
    // Set by a caller that gave up; the thread then frees its own answer, since nobody will take
    // it.
    bool abandoned = false;
    int error = 0;
    // Owned by the caller once `done` holds with `error` 0; null on failure.
    addrinfo* list = nullptr;
};

int LookUp(const std::string& host, const std::string& port, int flags, addrinfo*& list) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV: the port is already decimal, so no service lookup is made.
    hints.ai_flags = AI_NUMERICSERV | flags;
    return getaddrinfo(host.c_str(), port.c_str(), &hints, &list);
}

void ResolveInto(const std::shared_ptr<Resolution>& state, const std::string& host, const std::string& port) {
    addrinfo* list = nullptr;
    const int error = LookUp(host, port, 0, list);
    // Under this lock, abandoning and finishing exclude each other: either the caller gave up
    // first and the thread frees the list, or `done` is set first and the caller takes it.
    const std::lock_guard<std::mutex> lock(state->mutex);
    if (state->abandoned) {
        if (error == 0) freeaddrinfo(list);
        return;
    }
    state->done = true;
    state->error = error;
    state->list = error == 0 ? list : nullptr;
}

}  // namespace

Result LookUpHost(const NetworkPortName& port, Clock& clock, uint64_t deadlineMs, AddressList& addresses) {
    std::string host = port.host;
    if (ReadDottedHost(port.host, host) == DottedHost::kRefused) {
        return Result::Failure(Status::kRefused, Text(TextId::kReasonNotAnIpv4Address, {port.host}));
    }
    addrinfo* numeric = nullptr;
    // A failure here only means the host is a name, not an address.
    if (LookUp(host, port.port, AI_NUMERICHOST, numeric) == 0) {
        addresses.reset(numeric);
        return Result::Ok();
    }
    auto state = std::make_shared<Resolution>();
    try {
        std::thread(ResolveInto, state, host, port.port).detach();
    } catch (const std::system_error&) {
        // Run inline, this sets `done` before the loop, so the loop breaks on its first check even
        // past the deadline.
        ResolveInto(state, host, port.port);  // no thread to spare: wait as long as it takes
    }
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(state->mutex);
            if (state->done) break;
            if (clock.NowMs() >= deadlineMs) {
                state->abandoned = true;
                return Result::Failure(Status::kTimedOut,
                                       Text(TextId::kReasonHostLookupTimedOut, {port.host}));
            }
        }
        clock.SleepMs(kPollMs);
    }
    if (state->error != 0) {
        return Result::Failure(Status::kNotFound,
                               Text(TextId::kReasonHostUnknown, {port.host, gai_strerror(state->error)}));
    }
    // The list now belongs to `addresses`, which frees it.
    addresses.reset(state->list);
    return Result::Ok();
}
