#pragma once

#include <functional>
#include <thread>

// Waits on a thread of its own for an open terminal or socket to hang up (a
// USB adapter pulled out, the other end of a pseudo-terminal or a network
// bridge closed, a serial device server closing the connection) and then calls
// `onHangUp` once, on that thread. It only polls for the
// hang-up, never for data: the terminal's bytes stay for whoever reads them,
// so it runs beside a worker that uses the port without touching its reads.
//
// `fd` must stay open until the watch is destroyed; the destructor stops the
// thread and waits for it (and for a running `onHangUp`), so `onHangUp` must
// not wait for the destroying thread. When no thread can be started the watch
// stays silent, and a hang-up shows only when the port is next used.
class HangUpWatch {
public:
    HangUpWatch(int fd, std::function<void()> onHangUp);
    ~HangUpWatch();
    HangUpWatch(const HangUpWatch&) = delete;
    HangUpWatch& operator=(const HangUpWatch&) = delete;

private:
    void Wait(int fd, const std::function<void()>& onHangUp) const;

    int stopRead = -1;  // a pipe whose write end the destructor closes to stop the thread
    int stopWrite = -1;
    std::thread thread;
};
