#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "device/MonitorLine.h"
#include "platform/Result.h"

class CDtuDevice;

// The serial monitor on an open port: no handshake and no command of its own;
// what arrives is framed into lines (MonitorLine.h) and the last kMaxLinesKept
// of them are kept; a line typed by the user goes out as the custom command
// page sends it. The front ends (quorvel-cli monitor, the window's monitor)
// only show what it hands out.
//
// Threads: one thread at a time uses the monitor and, meanwhile, the device
// (the window's monitor worker; no other device worker runs beside it).
class SerialMonitor {
public:
    static constexpr size_t kMaxLinesKept = 5000;          // with LineFramer::kMaxLineBytes: 5 MB at most
    static constexpr size_t kMaxBytesPerPoll = 64 * 1024;  // then the caller shows what came
    static constexpr uint32_t kIdleSleepMs = 10;           // Wait's pause when nothing arrived

    // `device`: open (or opened before the first Poll). `base` ties the
    // lines' Clock times to the local time of day.
    SerialMonitor(CDtuDevice& device, MonitorTimeBase base);
    // A monitor whose time base is now (the device's Clock, the local time).
    explicit SerialMonitor(CDtuDevice& device);

    // Reads what has arrived and frames it; every line completed (or quiet
    // long enough, LineFramer) is kept and appended to `fresh`. Fails with
    // kDeviceGone once the port has gone away: the device has logged its
    // "错误[005]" line, and the unfinished line is handed out first. Fails
    // with kRefused on a closed port.
    Result Poll(std::vector<MonitorLine>& fresh);

    // Poll; when no byte arrived, then pauses kIdleSleepMs through the Clock.
    Result Wait(std::vector<MonitorLine>& fresh);

    // Sends `utf8` as the custom command page sends a line: refused (nothing
    // sent) when the device code page lacks one of its characters, cut to 127
    // bytes, "\r\n" appended. The line sent is kept and appended to `fresh`.
    // An empty line sends nothing and succeeds.
    Result Send(std::string_view utf8, std::vector<MonitorLine>& fresh);

    // The kept lines, oldest first.
    const std::deque<MonitorLine>& Lines() const { return lines; }
    // Lines dropped from the front to keep at most kMaxLinesKept.
    uint64_t DroppedLines() const { return dropped; }
    void Clear();

    const MonitorTimeBase& TimeBase() const { return base; }
    // Every kept line with its time (MonitorLineWithTime), each ended by "\n":
    // UTF-8, what a save writes.
    std::string Transcript(MonitorView view) const;

private:
    void Keep(std::vector<MonitorLine>& fresh, size_t from);

    CDtuDevice& device;
    MonitorTimeBase base;
    LineFramer framer;
    std::deque<MonitorLine> lines;
    uint64_t dropped = 0;
    size_t bytesLastPoll = 0;
};
