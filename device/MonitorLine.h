#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the serial monitor shows: the bytes that arrive on the port, framed
// into lines, each with the time its first byte was read.

struct MonitorLine {
    uint64_t atMs = 0;  // the Clock's time when its first byte was read (or it was sent)
    std::string bytes;  // device bytes as received, line end included; a sent line as sent
    bool sent = false;  // a line the user sent from the monitor
};

enum class MonitorView {
    kText,  // decoded from the device code page, control characters escaped as in the log
    kHex,   // the bytes as hexadecimal pairs
};

// The line as the monitor shows it, without its time. kText drops the line
// end ("\r\n" or "\n") and shows every other control character as the log
// does ("\x1b"); kHex shows every byte, line end included, as "41 54 0D 0A".
// A sent line begins with "CMD->", as the log shows a command.
std::string MonitorLineText(const MonitorLine& line, MonitorView view);

// "HH:MM:SS.mmm" for a time of day in milliseconds since midnight.
std::string TimeOfDayText(uint64_t msOfDay);

// Ties the Clock (monotonic) to the local time of day, once, when a monitor
// starts: the lines' times then advance exactly as the Clock does.
struct MonitorTimeBase {
    uint64_t clockMs = 0;  // the Clock's time ...
    uint64_t msOfDay = 0;  // ... was this local time of day

    uint64_t MsOfDay(uint64_t atMs) const;
};

// "HH:MM:SS.mmm TEXT": the line as the command line prints it and a save writes it.
std::string MonitorLineWithTime(const MonitorLine& line, MonitorView view, const MonitorTimeBase& base);

// Frames arriving bytes into lines. A line ends after its "\n". A line that
// reaches kMaxLineBytes, or that stays without its end for kQuietMs (a prompt,
// a device that never ends its lines), is handed out as it stands, and what
// follows begins a new line: memory stays bounded and nothing waits unseen.
class LineFramer {
public:
    static constexpr size_t kMaxLineBytes = 1024;
    static constexpr uint64_t kQuietMs = 200;

    // Adds `bytes` read at `nowMs`; appends every line they complete to `done`.
    void Take(std::string_view bytes, uint64_t nowMs, std::vector<MonitorLine>& done);

    // Appends the unfinished line to `done` when it has been quiet for
    // kQuietMs at `nowMs`, or at once with `always` (the port went away).
    void Flush(uint64_t nowMs, std::vector<MonitorLine>& done, bool always = false);

private:
    MonitorLine partial;
    uint64_t lastByteMs = 0;
};
