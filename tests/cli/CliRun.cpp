/*
 * Starts a program with standard input read from /dev/null and its standard output and standard
 * error on two pipes, then polls both pipes until each reaches its end, collecting them into a
 * CliResult. The two convenience overloads wrap their single condition into an Interruption list.
 * The list overload checks the conditions in order, sending each signal once its condition holds.
 * A deadline kills the child with SIGKILL and sets the status to -1; otherwise the wait status
 * becomes the exit code, or 128 plus the signal number.
 */
#include "tests/cli/CliRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace {

constexpr size_t kReadChunk = 4096;
// Bounds each poll, so the deadline and the interruption conditions are checked at least every 20
// ms even while the child writes nothing.
constexpr int kLookMs = 20;

// Reads what `fd` has into `text`; false at its end.
bool Drain(int fd, std::string& text) {
    char buffer[kReadChunk];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
        text.append(buffer, static_cast<size_t>(n));
        return true;
    }
    // A read of 0 is the pipe's end and returns false, which stops that stream being watched; any
    // error other than EINTR also ends it, while EINTR keeps it open for the next pass.
    return n < 0 && errno == EINTR;
}

int StatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    // For example, a child ended by SIGINT (2) gives 130, as a shell reports it.
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

}  // namespace

CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& interruptOnErr, int limitMs, int signal) {
    return RunProgram(
        program, args,
        [&](const CliResult& sofar) {
            // An empty text never matches, so no signal is sent and the run only waits or times
            // out.
            return !interruptOnErr.empty() && sofar.err.find(interruptOnErr) != std::string::npos;
        },
        limitMs, signal);
}

CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::function<bool(const CliResult& sofar)>& interruptWhen, int limitMs,
                     int signal) {
    std::vector<Interruption> interruptions;
    // An empty std::function adds no interruption, so the list overload just waits.
    if (interruptWhen) interruptions.push_back({interruptWhen, signal});
    return RunProgram(program, args, interruptions, limitMs);
}

CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<Interruption>& interruptions, int limitMs) {
    CliResult result;
    int out[2];
    int err[2];
    // The pipes are close-on-exec; the dup2 actions give the child copies on descriptors 1 and 2
    // without that flag, so only those reach the program.
    if (::pipe2(out, O_CLOEXEC) != 0) return result;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<std::string> argvText = {program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argvText) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does no PATH search, so `program` must be a path; it returns an error number
    // instead of setting errno, hence strerror(spawned).
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write ends are closed next, because a pipe reaches its end only once every
    // write end is closed; without this the loop would run to the deadline.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0) {
        result.err = "cannot start " + program + ": " + std::strerror(spawned);
        ::close(out[0]);
        ::close(err[0]);
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    bool outOpen = true;
    bool errOpen = true;
    auto next = interruptions.begin();
    bool killed = false;
    while (outOpen || errOpen) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            killed = true;
            break;
        }
        // poll ignores a negative descriptor, so a stream already at its end is no longer watched.
        pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        if (::poll(fds, 2, kLookMs) < 0 && errno != EINTR) break;
        if (fds[0].revents != 0) outOpen = Drain(out[0], result.out);
        if (fds[1].revents != 0) errOpen = Drain(err[0], result.err);
        // At most one interruption fires per pass, strictly in list order; a later condition is
        // not looked at until every earlier one has fired. Conditions are checked on every pass,
        // even one that read nothing.
        if (next != interruptions.end() && next->when(result)) {
            ::kill(pid, next->signal);
            ++next;
        }
    }
    ::close(out[0]);
    ::close(err[0]);
    int waitStatus = 0;
    // Reaps the child, retrying when a signal interrupts the wait.
    while (::waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    // A killed child would report 128 + 9; it is given -1 instead, so a timeout stands apart from
    // an ordinary signal.
    result.status = killed ? -1 : StatusOf(waitStatus);
    return result;
}
