#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The simulator's end of a pseudo-terminal pair, and a slave fd of its own.
//
// Holding a slave fd keeps the terminal alive while the application has the
// port closed (else the master would see a hang-up between its opens) and lets
// the simulator read the line speed the application set: the slave's termios
// is shared by every fd on it.
class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Creates the pair: master non-blocking, slave in raw mode at 9600.
    bool Open(std::string& error);

    // Makes `path` a symlink to the slave, replacing an existing symlink (never
    // any other kind of file). Close() removes it if it still points here.
    bool Link(const std::string& path, std::string& error);

    // Closes the master (the application sees a hang-up, as when a USB
    // adapter is pulled), then the own slave fd, and removes the link.
    void Close();

    int MasterFd() const { return master; }
    const std::string& SlavePath() const { return slavePath; }

    // The speed the application set on the terminal, in bits per second; 0
    // when it is not a standard speed.
    uint32_t LineSpeed() const;

    // Bytes sent to the application that it has not read yet.
    size_t UnreadBytes() const;

    // A real port's exclusive flag goes with its last descriptor; ours would
    // stay, since we hold a descriptor too, and refuse every normal user after
    // an application killed with SIGKILL. So a set flag that no lock stands
    // behind is cleared, as the real port would have it.
    void ClearLeftoverExclusive() const;

private:
    int master = -1;
    int slave = -1;
    std::string slavePath;
    std::string linkPath;
};
