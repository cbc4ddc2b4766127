#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/OpenFailure.h"
#include "platform/SystemLine.h"
#include "platform/win/ComPortName.h"
#include "platform/win/ComTimeouts.h"

namespace {

constexpr DWORD kQueueBytes = 4096;
constexpr DWORD kPurgeRx = PURGE_RXCLEAR | PURGE_RXABORT;
constexpr DWORD kPurgeTx = PURGE_TXCLEAR | PURGE_TXABORT;

// The ports this program has open, for a console event that must release
// them before the program exits (provisioning holds one per worker).
constexpr size_t kHeldPortSlots = 256;
std::array<std::atomic<HANDLE>, kHeldPortSlots> heldPorts{};

std::atomic<HANDLE>* TakeHeldPortSlot(HANDLE port) {
    for (std::atomic<HANDLE>& slot : heldPorts) {
        HANDLE free = nullptr;
        if (slot.compare_exchange_strong(free, port)) return &slot;
    }
    return nullptr;
}

OpenFailure OpenFailureFromLastError(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return OpenFailure::kNotFound;
        // A COM port is opened without sharing: a second open is refused, by
        // this program or by another.
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return OpenFailure::kBusy;
        default:
            return OpenFailure::kOther;
    }
}

// A COM port opened with CreateFileW, which is exclusive by itself. Its
// errors after a good open (a USB adapter pulled out) mean the device is gone.
class ComLine final : public SerialLine {
public:
    ~ComLine() override { Close(); }

    Result Open(const std::string& name, uint32_t baud) override;
    void Close() override;
    bool IsOpen() const override { return port != INVALID_HANDLE_VALUE; }
    size_t Waiting() override;
    size_t Read(uint8_t* buffer, size_t length) override;
    size_t Write(const uint8_t* data, size_t length, uint32_t timeoutMs) override;
    void Purge(bool rx, bool tx) override;
    bool DeviceGone() const override { return gone; }

private:
    bool Usable() const { return IsOpen() && !gone; }
    // Nothing when the settings were applied; else why not.
    std::optional<OpenFailure> ApplySettings(uint32_t baud);
    bool SetWriteTimeout(uint32_t timeoutMs);

    HANDLE port = INVALID_HANDLE_VALUE;
    bool gone = false;
    std::atomic<HANDLE>* heldSlot = nullptr;
    uint32_t writeTimeoutMs = 0;
};

Result ComLine::Open(const std::string& name, uint32_t baud) {
    Close();
    const std::optional<std::wstring> path = ComDevicePath(name);
    if (!path) return OpenFailed(OpenFailure::kRefusedName, name);
    if (baud == 0) return OpenFailed(OpenFailure::kBadSpeed, name);
    port = CreateFileW(path->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) return OpenFailed(OpenFailureFromLastError(GetLastError()), name);
    heldSlot = TakeHeldPortSlot(port);
    if (const std::optional<OpenFailure> refused = ApplySettings(baud)) {
        Close();
        return OpenFailed(*refused, name);
    }
    PurgeComm(port, kPurgeRx | kPurgeTx);
    return Result::Ok();
}

// Raw 8N1 at `baud`: no parity check, no XON/XOFF, no character replaced;
// hardware flow control stays as the driver reports it, as on Linux.
std::optional<OpenFailure> ComLine::ApplySettings(uint32_t baud) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port, &dcb)) return OpenFailure::kGetStateFailed;
    dcb.BaudRate = baud;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(port, &dcb)) return OpenFailure::kSetStateFailed;
    SetupComm(port, kQueueBytes, kQueueBytes);  // a wish the driver may ignore
    writeTimeoutMs = 0;
    if (!SetWriteTimeout(1)) return OpenFailure::kSetStateFailed;
    return std::nullopt;
}

bool ComLine::SetWriteTimeout(uint32_t timeoutMs) {
    if (timeoutMs == writeTimeoutMs) return true;
    COMMTIMEOUTS timeouts = ComTimeouts(timeoutMs);
    if (!SetCommTimeouts(port, &timeouts)) return false;
    writeTimeoutMs = timeoutMs;
    return true;
}

void ComLine::Close() {
    if (!IsOpen()) return;
    if (heldSlot) {
        // Whoever empties the slot closes the handle: this line or a console event.
        if (heldSlot->exchange(nullptr) == port) CloseHandle(port);
    } else {
        CloseHandle(port);
    }
    heldSlot = nullptr;
    port = INVALID_HANDLE_VALUE;
    gone = false;
}

size_t ComLine::Waiting() {
    if (!Usable()) return 0;
    DWORD errors = 0;
    COMSTAT status{};
    // It only fails once the port is gone: the device link polls here, so a
    // pulled adapter must show here, not as a silent device.
    if (!ClearCommError(port, &errors, &status)) {
        gone = true;
        return 0;
    }
    return status.cbInQue;
}

size_t ComLine::Read(uint8_t* buffer, size_t length) {
    if (!Usable() || length == 0) return 0;
    DWORD count = 0;
    if (!ReadFile(port, buffer, static_cast<DWORD>(std::min<size_t>(length, MAXDWORD)), &count, nullptr)) {
        gone = true;
        return 0;
    }
    return count;
}

size_t ComLine::Write(const uint8_t* data, size_t length, uint32_t timeoutMs) {
    if (!Usable() || length == 0) return 0;
    if (!SetWriteTimeout(timeoutMs)) {
        gone = true;
        return 0;
    }
    DWORD count = 0;
    // A time-out ends the write with fewer bytes written and no error.
    if (!WriteFile(port, data, static_cast<DWORD>(std::min<size_t>(length, MAXDWORD)), &count, nullptr))
        gone = true;
    return count;
}

void ComLine::Purge(bool rx, bool tx) {
    if (!Usable() || (!rx && !tx)) return;
    if (!PurgeComm(port, (rx ? kPurgeRx : 0) | (tx ? kPurgeTx : 0))) gone = true;
}

}  // namespace

std::unique_ptr<SerialLine> MakeSystemLine() {
    return std::make_unique<ComLine>();
}

void ReleaseHeldPort() {
    for (std::atomic<HANDLE>& slot : heldPorts)
        if (HANDLE held = slot.exchange(nullptr); held != nullptr) CloseHandle(held);
}
