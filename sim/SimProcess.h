#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// quorvel-dtusim as a child process, for tests and benchmarks over a real
// pseudo-terminal. Its trace (stderr) goes to a file of its own; Stop() or
// the destructor ends it with SIGTERM (SIGKILL if it does not end within a
// few seconds).
class SimProcess {
public:
    SimProcess();
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Starts the simulator `program` with `options` and waits for the
    // terminal path it prints. False, with `error` set, when it does not come up.
    bool Start(const std::string& program, const std::vector<std::string>& options, std::string& error);

    // The terminal's path as printed (/dev/pts/N).
    const std::string& Path() const { return path; }
    // A folder for the caller's files (a store, a link), made by the
    // constructor and removed with the process object.
    const std::string& Folder() const { return folder; }

    // Ends the simulator (SIGTERM) and returns its exit status (128 + SIGTERM
    // when it ended as it should), or -1.
    int Stop();
    // Sends `signal` to the simulator while it runs.
    void Signal(int signal);
    // Waits up to `timeoutMs` for the simulator to end by itself; its exit
    // status, or -1 if it is still running.
    int WaitForExit(int timeoutMs);
    bool Running();

    // The trace lines written so far ("RX ...", "AA ...").
    std::vector<std::string> Trace() const;
    // Only the received command lines, without "RX ".
    std::vector<std::string> ReceivedCommands() const;

private:
    pid_t pid = -1;
    int exitStatus = -1;
    int stdoutFd = -1;
    std::string path;
    std::string folder;
    std::string tracePath;
};
