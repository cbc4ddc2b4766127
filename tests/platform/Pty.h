#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// A pseudo-terminal made for one test: the test plays the device on the
// master side, the code under test opens the slave as its serial port.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ok() const { return master >= 0 && !slavePath.empty(); }
    const std::string& SlavePath() const { return slavePath; }
    int Master() const { return master; }

    // Writes all of `data` to the master.
    bool Send(const std::string& data);
    // Reads from the master until `count` bytes have come or the generous
    // deadline has passed; returns what came.
    std::string Receive(size_t count);
    // The adapter is pulled: the slave hangs up.
    void CloseMaster();

private:
    int master = -1;
    std::string slavePath;
};

// Polls `done` until it holds or a generous deadline has passed: data crosses a
// pseudo-terminal asynchronously, and the machine may be loaded.
bool WaitUntil(const std::function<bool()>& done);

// The number of descriptors this process holds, to see that nothing leaked.
size_t OpenFdCount();
