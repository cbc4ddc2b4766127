/*
 * Runs ser2net as a child process that serves the simulator's device path on two loopback TCP
 * ports, one raw and one RFC 2217 telnet. Start finds the program, picks two free ports, writes
 * the YAML configuration and spawns ser2net with its output sent to a log. It then polls
 * /proc/net/tcp until both ports are listening, or until the child exits or a deadline passes.
 * Stop, also run by the destructor, sends SIGTERM, waits and falls back to SIGKILL. Both clear
 * pid, so a second Stop does nothing.
 */
#include "sim/Ser2netProcess.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

// The process environment, handed to posix_spawn so ser2net inherits it.
extern char** environ;

namespace {

constexpr int kStartTimeoutMs = 10'000;
constexpr int kStopTimeoutMs = 5'000;
constexpr int kLookEveryMs = 5;
constexpr const char* kListenState = "0A";  // TCP_LISTEN in /proc/net/tcp

// Accepts only a regular file that this process may execute, so a directory named ser2net is
// skipped.
bool IsExecutable(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Whether 127.0.0.1:`port` is in the listening state, from /proc/net/tcp
// ("sl local_address rem_address st ...", addresses as hex "0100007F:1B59"):
// looking there does not connect, which would make ser2net open the device.
bool Listening(int port) {
    // The port is written as four upper-case hex digits, for example port 80 as "0050".
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the header
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        if (fields >> slot >> local >> remote >> state && local == wanted && state == kListenState)
            return true;
    }
    return false;
}

// Two connections with identical options and connector, differing only in their accepter. The
// serial settings start at 9600 baud, 8 data bits, no parity, 1 stop bit.
std::string Configuration(const std::string& devicePath, int rawPort, int rfc2217Port) {
    // kickolduser: a new client takes the port over from a stale one, as a
    // tool run after a crashed run expects. chardelay: false: ser2net would
    // otherwise hold every answer for about two character times.
    const std::string options = "    options:\n      kickolduser: true\n      chardelay: false\n";
    const std::string connector = "    connector: serialdev," + devicePath + ",9600n81,local\n";
    return "connection: &raw\n    accepter: tcp,127.0.0.1," + std::to_string(rawPort) + "\n" + options +
           connector + "connection: &rfc2217\n    accepter: telnet(rfc2217),tcp,127.0.0.1," +
           std::to_string(rfc2217Port) + "\n" + options + connector;
}

}  // namespace

// Binding to port 0 on loopback lets the kernel choose a free port, which getsockname reads back.
// The probe socket is then closed. The result is 0 when the socket, bind or getsockname fails.
int UnusedLocalPort() {
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}

// Searches the PATH entries in order, skipping empty ones, then /usr/sbin and /usr/local/sbin. The
// result is an empty string when no executable ser2net is found.
std::string Ser2netProcess::Program() {
    std::vector<std::string> folders;
    if (const char* path = std::getenv("PATH")) {
        std::istringstream entries(path);
        std::string folder;
        while (std::getline(entries, folder, ':'))
            if (!folder.empty()) folders.push_back(folder);
    }
    folders.insert(folders.end(), {"/usr/sbin", "/usr/local/sbin"});
    for (const std::string& folder : folders) {
        if (IsExecutable(folder + "/ser2net")) return folder + "/ser2net";
    }
    return "";
}

Ser2netProcess::~Ser2netProcess() {
    Stop();
}

bool Ser2netProcess::Start(const std::string& folder, const std::string& devicePath, std::string& error) {
    const std::string program = Program();
    if (program.empty()) {
        error = "ser2net is not installed (scripts/test.sh installs it)";
        return false;
    }
    // Each probe closes its socket, so two calls can return the same port. The loop draws again
    // until the ports differ, and stops drawing if the first probe failed.
    rawPort = UnusedLocalPort();
    rfc2217Port = UnusedLocalPort();
    while (rfc2217Port == rawPort && rawPort != 0) rfc2217Port = UnusedLocalPort();
    if (rawPort == 0 || rfc2217Port == 0) {
        error = "no free port on 127.0.0.1";
        return false;
    }
    const std::string configPath = folder + "/ser2net.yaml";
    // The configuration file is rewritten on every start.
    std::ofstream(configPath) << Configuration(devicePath, rawPort, rfc2217Port);

    // -n: in the foreground; -u: no UUCP lock files (the pty has none).
    std::vector<std::string> args = {program, "-n", "-u", "-c", configPath, "-P", folder + "/ser2net.pid"};
    // argv points into the strings of args, so args must outlive the posix_spawn call; execution
    // requires the final null entry.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string logPath = folder + "/ser2net.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The log is created or truncated with mode 0600 and becomes stdout. stderr is duplicated onto
    // it, so the log collects both streams; it is read back if start-up fails.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number, not -1, and pid is meaningless then.
    if (spawned != 0) {
        pid = -1;
        error = "cannot start " + program;
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    // Each pass checks both ports, then reaps the child with WNOHANG if it has exited, sleeping 5
    // ms between passes, up to 10 seconds.
    while (!Listening(rawPort) || !Listening(rfc2217Port)) {
        int status = 0;
        const bool ended = waitpid(pid, &status, WNOHANG) == pid;
        if (ended || std::chrono::steady_clock::now() >= deadline) {
            // An exited child is already reaped, so pid is cleared to keep Stop from signalling
            // it; on a timeout Stop terminates the still-running process.
            if (ended) pid = -1;
            Stop();
            std::ifstream log(logPath);
            error = "ser2net did not come up; its output: " +
                    std::string(std::istreambuf_iterator<char>(log), {});
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kLookEveryMs));
    }
    return true;
}

void Ser2netProcess::Stop() {
    // With no child (never started, start failed, or already stopped), there is nothing to do.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopTimeoutMs);
    int status = 0;
    // waitpid returns 0 while the child is still running. After 5 seconds SIGKILL is sent and a
    // blocking waitpid reaps the child. An error from waitpid also ends the loop.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kLookEveryMs));
    }
    pid = -1;
}
