#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"
#include "platform/SerialLine.h"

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
// the workers' completion. What reads and writes the block is params/ code
// that takes the device.
//
// Threads: the UI thread, the connect dialog's handshake worker and one reader
// or writer worker use it, never two at once (the callers keep them apart);
// there is no lock. Only the handshake's stop flag is shared, atomically.
class CDtuDevice {
public:
    static constexpr size_t kReplySize = 128;    // a command's reply area
    static constexpr size_t kCommandSize = 256;  // set commands at full field capacities fit
    // Shown when an operation meets a closed port.

    // A device over any line, clock and block (the program's own: ProgramDevice).
    // Applies no defaults.
    CDtuDevice(std::unique_ptr<SerialLine> line, Clock& clock, DtuParams& params);
    ~CDtuDevice();
    CDtuDevice(const CDtuDevice&) = delete;
    CDtuDevice& operator=(const CDtuDevice&) = delete;

    // --- serial port access ---------------------------------------------
    // Appends the system's serial port names ("ttyUSB0") in the system's order;
    // returns the list's size afterwards.
    static int EnumerateSerialPorts(std::vector<std::string>& list);

    // Opens `name` (a listed name, or an absolute path of a terminal device) at
    // `speed`. On failure the result says why in one log line (OpenFailed). A
    // speed of 0 is refused: every time limit divides by it. A port that is
    // still open is closed first. Line settings that cannot be read or applied
    // are shown in a message box (by the line); every other failure only returns.
    Result OpenPort(const std::string& name, uint32_t speed);

    // Reads exactly `length` bytes unless a poll limit runs out; returns the
    // count read. Shows "串口没有打开" and returns 0 on a closed port; returns
    // at once what it has when the adapter is gone.
    size_t ReadBytes(uint8_t* buffer, size_t length);

    // Writes `length` bytes; returns the count written ("串口没有打开" and 0 on
    // a closed port; at once when the adapter is gone).
    size_t WriteBytes(const uint8_t* data, size_t length);

    // Received bytes waiting; 0 when the port is closed or the query fails.
    size_t InputWaiting();

    // Discards the queues named by `flags` (kPurgeRx, kPurgeTx or both).
    void Purge(unsigned flags);

    bool IsOpen() const;
    // True once the port reported a hang-up (adapter unplugged) until ClosePort.
    bool DeviceGone() const;
    // Looks at the line now (a hang-up otherwise shows only when the line is
    // next used) and, when the adapter is gone, logs the "串口连接已断开" line
    // once. For a window that the system told of a port going away.
    bool CheckDeviceGone();
    // `onHangUp` is called on a thread of the line's own as soon as an open
    // port hangs up, even while nothing uses it (once per open port; nullptr
    // stops it). It must only pass the news on, without waiting for a thread
    // that may be closing the port: CheckDeviceGone then logs and confirms it.
    void WatchHangUp(std::function<void()> onHangUp);

    // --- device controller ---------------------------------------------
    void ClosePort();
    // Opens the port named by "COM" at "BDRT" of section "PC" and logs the
    // outcome; with no port chosen yet (a fresh install) the reason says how
    // to choose one.
    Result OpenFromSettings();
    // Opens `port` at the speed written in `speedText` (leading digits) and logs
    // the outcome as OpenFromSettings does, with a second line saying why when
    // it failed. For front ends that take the port and speed from elsewhere.
    Result OpenAndLog(const std::string& port, const std::string& speedText);
    // `text`: zero-terminated device bytes (at most 256 of them are shown),
    // decoded from the device code page and logged with "\r\n" in one call.
    void LogLine(const char* text);
    // `text`: UTF-8; logged, then "\r\n" in a second call of the sink.
    void LogText(const std::string& text);

    // The handshake: 0xAA about every 10 ms until "+++" arrives. Fails timed
    // out, stopped or with the adapter gone. `stop` may be set by another
    // thread; it is read once per cycle. On a closed port it shows "串口没有打开"
    // once and fails.
    Result EnterConfigMode(const std::atomic<bool>& stop);
    // The handshake as a person waits for it: up to kHandshakeAttempts of them,
    // about a minute each, until one succeeds. kStopped once `stop` is set.
    static constexpr int kHandshakeAttempts = 4;
    Result EnterConfigModeWithRetries(const std::atomic<bool>& stop);

    // One command transaction. `command` is zero-terminated and ends in "\r\n";
    // `reply` is the caller's area of kReplySize bytes, or nullptr for no reply.
    // Fails for no usable answer: command too short, a stalled or over-long '+'
    // line ("timeout" for the stalled one), "error" in any case outside a
    // complete '+' line, adapter gone; and with kPartlySent, a line logged and
    // no reply awaited, when the command could not be written whole (a write
    // time-out): callers send nothing after it. After a command whose reply held no
    // complete answer, waits first until the line has been quiet for 500 ms
    // (2 s at most) and discards what arrived: the late answer is not this command's.
    Result SendCommand(const char* command, char* reply);

    // "AT$RESTART=1#\r\n", one second, receive queue emptied. Fails as the
    // command's transaction does; a command not written whole restarts nothing
    // and returns at once.
    Result RestartDevice();

    // --- workers ------------------------------------------------------------
    // The end of every worker (the reader and writer of params/ParamTransfer.h):
    // calls onComplete once, whatever the run's outcome, and clears it.
    void ReportCompletion();

    DtuParams& Params() { return params; }
    Clock& TheClock() { return clock; }

    // Port settings, the handshake's outcome and the two callbacks. The front
    // ends set the callbacks and their contexts directly; configMode is atomic
    // because the connect dialog's handshake worker sets it while the window
    // reads it.
    int32_t inQueueSize = 1024;
    int32_t outQueueSize = 1024;
    uint32_t baudRate = 0;
    std::atomic<int> configMode{0};
    CompletionCallback onComplete = nullptr;
    void* onCompleteContext = nullptr;
    LogCallback onLog = nullptr;
    void* onLogContext = nullptr;
    // Fast replies: a transaction ends once its answer is complete and the line
    // has been quiet for a moment, instead of always waiting the fixed 350 ms.
    // Set before a worker starts (the window from "FASTREPLY", the command line
    // from --fast or "FASTREPLY").
    bool fastReplies = false;

private:
    // Hands `utf8` to the sink with its control characters shown as "\x1b"
    // (tabs and line ends kept): the one way out of every log line.
    void EmitLog(std::string_view utf8);

    // True (after logging the "串口连接已断开" line once) when the adapter is gone.
    bool ReportIfGone();
    // What an operation that met the adapter gone returns.
    static Result DeviceGoneResult();
    // A command of `length` bytes of which only `written` went out: logged, and
    // the next command waits for a quiet line first.
    Result PartlySent(size_t written, size_t length);

    // Port operations' helpers: the whole seconds `bytes` take on the line, and
    // the read's wait until `chunk` bytes are queued (false when it ran out).
    uint64_t TransmitSeconds(size_t bytes) const;
    bool WaitForInput(size_t chunk);

    // The transaction's reply collection and its "ACK->" line.
    struct CollectedReply {
        Result result;
        bool lineStarted;   // the reply began with a '+' line
        bool lineComplete;  // ... and that line arrived whole, line feed included
        bool silent;        // not one byte arrived
    };
    // `staged`: bytes the fast wait has already read into `reply`; they are
    // examined as the first poll's bytes, as if they had arrived during the fixed wait.
    CollectedReply CollectReply(char* reply, size_t staged);
    // The fast wait: reads the answer into `reply` until it is complete and
    // followed by a quiet gap, or the fixed wait has passed. Returns the bytes read.
    size_t AwaitAnswer(char* reply);
    void LogReply(const char* command, char* reply, const CollectedReply& collected);
    // Before the command after one that got no complete answer: waits until
    // the line has been quiet a while and discards what arrived, so that a
    // late answer is never taken for the new command's.
    void DiscardLateAnswer();

    std::unique_ptr<SerialLine> line;
    Clock& clock;
    DtuParams& params;
    bool lastAnswerLate = false;  // fast replies: the last answer did not complete in time
    bool answerMissing = false;   // the last command's reply held no complete answer
    bool goneReported = false;
};
