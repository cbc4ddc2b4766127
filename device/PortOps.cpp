// The port operations of CDtuDevice: open, timed reads and writes, queue
// purges, close. Time limits follow the line speed and every wait goes through
// the Clock.

#include <algorithm>
#include <cstring>
#include <utility>

#include "device/DtuDevice.h"
#include "platform/Clock.h"
#include "platform/OpenFailure.h"
#include "platform/Texts.h"
#include "platform/UiHooks.h"

namespace {

constexpr uint64_t kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
constexpr uint64_t kReadGraceSeconds = 5;
constexpr uint64_t kWriteGraceSeconds = 2;
constexpr uint64_t kMsPerSecond = 1000;
constexpr uint32_t kReadPollMs = 1;

}  // namespace

CDtuDevice::CDtuDevice(std::unique_ptr<SerialLine> line, Clock& clock, DtuParams& params)
    : line(std::move(line)), clock(clock), params(params) {}

CDtuDevice::~CDtuDevice() = default;

bool CDtuDevice::IsOpen() const {
    return line->IsOpen();
}

bool CDtuDevice::DeviceGone() const {
    return line->DeviceGone();
}

void CDtuDevice::WatchHangUp(std::function<void()> onHangUp) {
    line->WatchHangUp(std::move(onHangUp));
}

Result CDtuDevice::OpenPort(const std::string& name, uint32_t speed) {
    // Opening over an open port would leave the first descriptor (and its lock) behind.
    if (IsOpen()) ClosePort();
    Result opened = speed == 0 ? OpenFailed(OpenFailure::kBadSpeed, name) : line->Open(name, speed);
    if (opened) baudRate = speed;
    return opened;
}

void CDtuDevice::ClosePort() {
    configMode = 0;
    line->Close();
    goneReported = false;
}

uint64_t CDtuDevice::TransmitSeconds(size_t bytes) const {
    // baudRate is never 0 while the port is open (OpenPort refuses it); the guard
    // keeps a hand-set member from dividing by zero.
    return baudRate == 0 ? 0 : bytes * kBitsPerByte / baudRate;
}

// A read is issued only for bytes that have already arrived, so it never
// blocks: poll the queue every millisecond, L + 1 polls at most, where
// L = (transmission time of the chunk in whole seconds + 5 s) in 1 ms polls.
bool CDtuDevice::WaitForInput(size_t chunk) {
    const uint64_t pollLimit = (TransmitSeconds(chunk) + kReadGraceSeconds) * kMsPerSecond;
    for (uint64_t poll = 0; poll <= pollLimit; ++poll) {
        if (line->DeviceGone()) return false;
        const size_t waiting = InputWaiting();
        clock.SleepMs(kReadPollMs);
        if (waiting >= chunk) return true;
    }
    return false;
}

size_t CDtuDevice::ReadBytes(uint8_t* buffer, size_t length) {
    if (!IsOpen()) {
        ShowErrorBox(Text(TextId::kPortNotOpen).c_str());
        return 0;
    }
    if (length > 0) std::memset(buffer, 0, length);
    const size_t chunkLimit = static_cast<size_t>(std::max<int32_t>(inQueueSize, 1));
    size_t total = 0;
    while (total < length) {
        const size_t chunk = std::min(length - total, chunkLimit);
        if (!WaitForInput(chunk)) break;
        const size_t got = line->Read(buffer + total, chunk);
        if (got == 0) break;  // the queued bytes are gone with the adapter
        total += got;
    }
    return total;
}

size_t CDtuDevice::WriteBytes(const uint8_t* data, size_t length) {
    if (!IsOpen()) {
        ShowErrorBox(Text(TextId::kPortNotOpen).c_str());
        return 0;
    }
    size_t total = 0;
    while (total < length) {
        const size_t remaining = length - total;
        const uint64_t timeoutMs = (TransmitSeconds(remaining) + kWriteGraceSeconds) * kMsPerSecond;
        const size_t written = line->Write(data + total, remaining, static_cast<uint32_t>(timeoutMs));
        if (written == 0) break;  // timed out, failed, or the adapter is gone
        total += written;
    }
    return total;
}

size_t CDtuDevice::InputWaiting() {
    return IsOpen() ? line->Waiting() : 0;
}

void CDtuDevice::Purge(unsigned flags) {
    if (IsOpen()) line->Purge((flags & kPurgeRx) != 0, (flags & kPurgeTx) != 0);
}
