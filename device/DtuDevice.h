#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/SerialLine.h"

class Clock;
struct DtuParams;

// Called by a worker when it ends; `context` is onCompleteContext.
using CompletionCallback = void (*)(void* context);

// The log sink. `text` is UTF-8, exactly as it is to be appended to the log,
// line breaks ("\r\n") included. Called on whichever thread is working.
using LogCallback = void (*)(const char* text, void* context);

// Which of the driver's queues a purge discards.
enum PurgeFlags : unsigned { kPurgeRx = 1, kPurgeTx = 2 };

// The one object through which the program talks to the DTU: the serial port,
// the configuration-mode handshake, the command transaction, the log sink and
// the worker routines.
//
// Threads: the UI thread, the connect dialog's handshake worker and one reader
// or writer worker use it, never two at once (the callers keep them apart);
// there is no lock. Only the handshake's stop flag is shared, atomically.
class CDtuDevice {
public:
    static constexpr size_t kReplySize = 128;  // a command's reply area
    static constexpr size_t kCommandSize = 256;  // set commands at full field capacities fit

    // The program's device: termios port, real clock, the block g_params.
    // The first call creates it and applies the block's defaults.
    static CDtuDevice* Instance();

    // A device over any line, clock and block (tests). Applies no defaults.
    CDtuDevice(std::unique_ptr<SerialLine> line, Clock& clock, DtuParams& params);
    ~CDtuDevice();
    CDtuDevice(const CDtuDevice&) = delete;
    CDtuDevice& operator=(const CDtuDevice&) = delete;

    // --- serial port access ---------------------------------------------
    // Appends the system's serial port names ("ttyUSB0") in the system's order;
    // returns the list's size afterwards.
    static int EnumerateSerialPorts(std::vector<std::string>& list);

    // Opens `name` (a listed name, or an absolute path of a terminal device) at
    // `speed`. 0 when open and configured, -1 otherwise (see LastOpenError).
    int OpenPort(const std::string& name, uint32_t speed);

    // Reads exactly `length` bytes unless a poll limit runs out; returns the
    // count read. Shows "串口没有打开" and returns 0 on a closed port.
    size_t ReadBytes(uint8_t* buffer, size_t length);

    // Writes `length` bytes; returns the count written ("串口没有打开" and 0 on
    // a closed port).
    size_t WriteBytes(const uint8_t* data, size_t length);

    // Received bytes waiting; 0 when the port is closed or the query fails.
    size_t InputWaiting();

    // Discards the queues named by `flags` (kPurgeRx, kPurgeTx or both).
    void Purge(unsigned flags);

    bool IsOpen() const;
    OpenError LastOpenError() const { return lastOpenError; }
    // True once the port reported a hang-up (adapter unplugged) until ClosePort.
    bool DeviceGone() const;

    // --- device controller ---------------------------------------------
    void ClosePort();
    // Opens the port named by "COM" at "BDRT" of section "PC" and logs the outcome.
    int OpenFromSettings();
    // `text`: zero-terminated device bytes, logged one byte per character plus "\r\n".
    void LogLine(const char* text);
    // `text`: UTF-8; logged, then "\r\n" in a second call of the sink.
    void LogText(const std::string& text);

    // The handshake: 0xAA about every 10 ms until "+++" arrives. 0 or -1.
    int EnterConfigMode(const std::atomic<bool>& stop);

    // One command transaction. `command` is zero-terminated and ends in "\r\n";
    // `reply` is the caller's area of kReplySize bytes, or nullptr for no reply.
    int SendCommand(const char* command, char* reply);

    // "AT$RESTART=1#\r\n", one second, receive queue emptied. Returns 0.
    int RestartDevice();

    // --- parameter block (params/) ---------------------------------------
    int ReadParams();
    int WriteParams();
    int SaveParamFile();
    int LoadParamFile();

    // Worker entry routines: run ReadParams / WriteParams, then call
    // onComplete once and clear it. Each returns 0.
    static int ReadWorker(CDtuDevice* device);
    static int WriteWorker(CDtuDevice* device);

    DtuParams& Params() { return params; }
    Clock& TheClock() { return clock; }

    // Members in the order the device's design gives them.
    int32_t inQueueSize = 1024;
    int32_t outQueueSize = 1024;
    uint32_t baudRate = 0;
    std::atomic<int> configMode{0};
    CompletionCallback onComplete = nullptr;
    void* onCompleteContext = nullptr;
    LogCallback onLog = nullptr;
    void* onLogContext = nullptr;

private:
    // True (after logging the "串口连接已断开" line once) when the adapter is gone.
    bool ReportIfGone();

    std::unique_ptr<SerialLine> line;
    Clock& clock;
    DtuParams& params;
    OpenError lastOpenError = OpenError::None;
    bool goneReported = false;
};
