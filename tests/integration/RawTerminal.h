#pragma once

#include <cstdint>
#include <string>

// A bare client end of the simulator's terminal (plain POSIX calls), for
// testing the simulator program itself without the device layer.
class RawTerminal {
public:
    ~RawTerminal() { Close(); }

    // Opens `path` in raw mode at `baud`; false with errno set on failure.
    bool Open(const std::string& path, uint32_t baud = 9600);
    void Close();

    bool Write(const std::string& bytes);
    // Reads until `bytes` ends with `terminator` or `timeoutMs` pass.
    std::string ReadUntil(const std::string& terminator, int timeoutMs);
    // Sends the command plus "\r\n" and reads its answer line.
    std::string Ask(const std::string& command, int timeoutMs = 5000);
    // True once the terminal reports a hang-up, within `timeoutMs`.
    bool WaitForHangUp(int timeoutMs);

private:
    int fd = -1;
};
