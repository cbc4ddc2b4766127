#pragma once

#include <signal.h>

inline constexpr int kSignalExitBase = 128;

#ifdef _WIN32
// Windows has no such signals; its console events stand for them
// (win/ConsoleEvents.cpp): Ctrl-C and Ctrl-Break as SIGINT, a closed console
// window as SIGHUP, a log-off or shut-down as SIGTERM. `handler` runs on a
// thread of its own; the program exits with 128 + that number, as on Linux.
// Returns false when the handler could not be installed.
bool CatchEndingSignals(void (*handler)(int));
#else
// The signals that end a program by default and that it can catch: Ctrl-C,
// `timeout`'s SIGTERM, a closed terminal's SIGHUP, Ctrl-\ and the rest. On each
// the programs release the serial port (exclusive flag and lock) and exit with
// 128 + the signal, as a shell reports a program that a signal ended.
// Left out: faults (SIGSEGV, SIGABRT, ...), which have no safe way on;
// SIGXFSZ, which the programs ignore so that a write past the file-size
// limit fails (IgnoreFileSizeSignal in platform/AtomicFile.h); and
// SIGKILL and SIGSTOP, which cannot be caught.
inline constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGPIPE, SIGALRM,
                                         SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU};

// Makes `handler` catch every ending signal, with all of them blocked while it
// runs. Returns false when one could not be installed.
inline bool CatchEndingSignals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
    bool installed = true;
    for (const int signal : kEndingSignals) installed = sigaction(signal, &action, nullptr) == 0 && installed;
    return installed;
}
#endif
