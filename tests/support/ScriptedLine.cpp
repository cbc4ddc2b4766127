/*
 * Simulates a serial line against a VirtualClock. Arrive keeps `pending` ordered by time; Deliver
 * moves every entry due by `clock.now` into `received`, and Waiting, Read and rx Purge call it
 * first. Write appends to `written` and calls onWrite, whose responder may schedule replies; these
 * become readable only once the clock advances. Unplug makes Waiting, Read and Write return 0
 * until Close.
 */
#include "tests/support/ScriptedLine.h"

#include <algorithm>
#include <cstring>

void ScriptedLine::Arrive(uint64_t atMs, std::string_view data) {
    // Inserting before the first strictly later entry keeps equal times in call order.
    auto pos = std::find_if(pending.begin(), pending.end(), [&](const Pending& p) { return p.atMs > atMs; });
    pending.insert(pos, Pending{atMs, std::string(data)});
}

Result ScriptedLine::Open(const std::string& name, uint32_t baud) {
    openedName = name;
    openedBaud = baud;
    // Name and baud are recorded even when the open fails.
    open = !openFailure;
    return openFailure ? OpenFailed(*openFailure, name) : Result::Ok();
}

void ScriptedLine::Deliver() {
    // Due when atMs <= now, so data for 20 ms is readable once now reaches 20.
    while (!pending.empty() && pending.front().atMs <= clock.now) {
        received += pending.front().data;
        pending.pop_front();
    }
}

size_t ScriptedLine::Waiting() {
    if (!open || gone) return 0;
    Deliver();
    return received.size();
}

size_t ScriptedLine::Read(uint8_t* buffer, size_t length) {
    // Recorded before the open check, so even failing reads count.
    maxReadRequest = std::max(maxReadRequest, length);
    if (!open || gone) return 0;
    Deliver();
    const size_t n = std::min(length, received.size());
    std::memcpy(buffer, received.data(), n);
    received.erase(0, n);
    readSizes.push_back(n);
    return n;
}

size_t ScriptedLine::Write(const uint8_t* data, size_t length, uint32_t timeoutMs) {
    lastWriteTimeoutMs = timeoutMs;
    if (!open || gone) return 0;
    // HoldWritesAfter(5) and an 8-byte write: 5 are taken and room drops to 0; the next write
    // returns 0 and logs no event.
    if (writeRoom) {
        length = std::min(length, *writeRoom);
        *writeRoom -= length;
        if (length == 0) return 0;  // timed out
    }
    events.push_back("write");
    const std::string_view bytes(reinterpret_cast<const char*>(data), length);
    written += bytes;
    // The responder runs after `written` is updated, inside this Write call.
    if (onWrite) onWrite(bytes);
    return length;
}

void ScriptedLine::Purge(bool rx, bool tx) {
    ++purges;
    events.push_back(rx && tx ? "purge rx+tx" : rx ? "purge rx" : tx ? "purge tx" : "purge none");
    if (rx) {
        // Data already due is discarded too; later arrivals stay pending.
        Deliver();
        received.clear();
    }
}
