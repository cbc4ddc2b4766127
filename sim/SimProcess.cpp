/*
 * Runs the simulator as a child process and collects what it reports. The constructor makes a
 * private folder under /tmp. Start spawns the program with stdout on a pipe and stderr in
 * trace.txt in that folder, then reads the pipe up to the first line break to get the terminal
 * path. WaitForExit reaps the child with waitpid and stores its status; Running and Stop go
 * through it, as does the destructor by way of Stop. Once the child is reaped, pid is -1 and later
 * calls return the stored status.
 */
#include "sim/SimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

// Passed to posix_spawn so the child inherits this process's environment.
extern char** environ;

namespace {

constexpr int kStartTimeoutMs = 10'000;
constexpr int kStopTimeoutMs = 5'000;
constexpr int kLookEveryMs = 5;

// Waits up to `timeoutMs` for `condition`, looking every few milliseconds.
template <typename Condition>
bool WaitUntil(int timeoutMs, Condition condition) {
    // The condition is tested before the deadline. With a timeout of 0 it is tried exactly once,
    // which is what Running relies on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kLookEveryMs));
    }
    return true;
}

}  // namespace

SimProcess::SimProcess() {
    char pattern[] = "/tmp/quorvel-sim-XXXXXX";
    // mkdtemp replaces the X characters in place. On failure the folder stays empty and Start
    // refuses to run.
    if (::mkdtemp(pattern) != nullptr) folder = pattern;
}

SimProcess::~SimProcess() {
    Stop();
    if (!folder.empty()) {
        // The error_code overload keeps the destructor from throwing when the folder cannot be
        // removed.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

bool SimProcess::Start(const std::string& program, const std::vector<std::string>& options,
                       std::string& error) {
    if (folder.empty()) {
        error = "cannot make a folder in /tmp";
        return false;
    }
    // A second Start reuses the same file, which the child truncates.
    tracePath = folder + "/trace.txt";

    int out[2];
    if (::pipe(out) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout becomes the write end and both original pipe descriptors are closed.
    // Once the parent closes its own copy, a read returns end of file when the child exits.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, tracePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);

    std::vector<std::string> args = {program};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // posix_spawn does not search PATH, so `program` must be a path.
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    stdoutFd = out[0];
    if (spawned != 0) {
        pid = -1;
        error = "cannot start " + program + ": " + std::strerror(spawned);
        return false;
    }

    // The first line on stdout is the terminal's path.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    std::string line;
    // Reads until a line break. Bytes after the first line break are dropped from the path.
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd fd = {stdoutFd, POLLIN, 0};
        char buffer[256];
        ssize_t n = 0;
        // `left` is recomputed on each pass, so the ten seconds bound the whole wait, not each
        // read. A read of 0 (the child closed stdout) also fails.
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0 ||
            (n = ::read(stdoutFd, buffer, sizeof buffer)) <= 0) {
            error = "the simulator printed no terminal path; its output: " + line;
            // Ends a child that started but never printed its path.
            Stop();
            return false;
        }
        line.append(buffer, static_cast<size_t>(n));
    }
    path = line.substr(0, line.find('\n'));
    return true;
}

bool SimProcess::Running() {
    // WaitForExit returns -1 both while the child runs and when it was never started with no
    // status stored, so pid > 0 tells the two apart.
    return WaitForExit(0) == -1 && pid > 0;
}

int SimProcess::WaitForExit(int timeoutMs) {
    if (pid <= 0) return exitStatus;
    WaitUntil(timeoutMs, [this] {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != pid) return false;
        // A normal exit gives its code; death by a signal gives 128 plus the signal number. For
        // example, SIGTERM (15) gives 143.
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid = -1;
        return true;
    });
    // The pipe is closed once the child has been reaped.
    if (pid <= 0 && stdoutFd >= 0) {
        ::close(stdoutFd);
        stdoutFd = -1;
    }
    return pid <= 0 ? exitStatus : -1;
}

void SimProcess::Signal(int signal) {
    // The check matters because kill with pid -1 would signal every process the caller may signal.
    if (pid > 0) ::kill(pid, signal);
}

int SimProcess::Stop() {
    // SIGTERM, then up to 5 s; then SIGKILL and up to 5 s more.
    if (pid <= 0) return exitStatus;
    ::kill(pid, SIGTERM);
    if (WaitForExit(kStopTimeoutMs) == -1) {
        ::kill(pid, SIGKILL);
        WaitForExit(kStopTimeoutMs);
    }
    return exitStatus;
}

std::vector<std::string> SimProcess::Trace() const {
    std::vector<std::string> lines;
    // Rereads the file on each call, so lines written since the last call are included. A missing
    // file gives no lines.
    std::ifstream in(tracePath, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::vector<std::string> SimProcess::ReceivedCommands() const {
    std::vector<std::string> commands;
    for (const std::string& line : Trace()) {
        // rfind with position 0 is a prefix test.
        if (line.rfind("RX ", 0) == 0) commands.push_back(line.substr(3));
    }
    return commands;
}
