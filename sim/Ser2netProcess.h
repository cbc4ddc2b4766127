#pragma once

#include <sys/types.h>

#include <string>

// Debian's ser2net as a child process, for tests and benchmarks: it serves
// one device (the simulator's link) on 127.0.0.1 twice, as raw TCP and as
// Telnet with RFC 2217, from a configuration written into `folder`. It opens
// the device only when a client connects, so a simulator restarted on the
// same link is found again. Stop() or the destructor ends it by its process id.
class Ser2netProcess {
public:
    Ser2netProcess() = default;
    ~Ser2netProcess();
    Ser2netProcess(const Ser2netProcess&) = delete;
    Ser2netProcess& operator=(const Ser2netProcess&) = delete;

    // The ser2net program found on the PATH or in /usr/sbin; "" when it is not installed.
    static std::string Program();

    // Starts ser2net for `devicePath` and waits until both ports listen.
    // False, with `error` set, when it does not come up within a few seconds.
    bool Start(const std::string& folder, const std::string& devicePath, std::string& error);
    void Stop();

    // "tcp://127.0.0.1:PORT" and "rfc2217://127.0.0.1:PORT".
    std::string RawTcpName() const { return "tcp://127.0.0.1:" + std::to_string(rawPort); }
    std::string Rfc2217Name() const { return "rfc2217://127.0.0.1:" + std::to_string(rfc2217Port); }

private:
    pid_t pid = -1;
    int rawPort = 0;
    int rfc2217Port = 0;
};

// A port of 127.0.0.1 that nobody listens on at the moment of the call; 0 if
// none could be had.
int UnusedLocalPort();
