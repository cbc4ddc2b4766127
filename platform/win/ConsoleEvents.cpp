#include <windows.h>

#include <atomic>

#include "platform/EndingSignals.h"

namespace {

// SIGHUP's number on Linux, so that a closed console window ends the program
// with the status a closed terminal gives there (129).
constexpr int kHangUpSignal = 1;

std::atomic<void (*)(int)> ending{nullptr};

int SignalFor(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            return SIGINT;
        case CTRL_CLOSE_EVENT:
            return kHangUpSignal;
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            return SIGTERM;
        default:
            return 0;
    }
}

// Runs on a thread the system starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    const int signal = SignalFor(event);
    void (*handler)(int) = ending;
    if (signal == 0 || handler == nullptr) return FALSE;
    handler(signal);
    // The system ends the program as soon as a close, log-off or shut-down
    // handler returns: a handler that let running work finish waits here for
    // the program's own exit (the system allows some seconds).
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(INFINITE);
    return TRUE;
}

}  // namespace

bool CatchEndingSignals(void (*handler)(int)) {
    ending = handler;
    return SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
}
