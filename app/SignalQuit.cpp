/*
 * Brings ending signals to the UI thread through a pipe: the handler writes the signal as one
 * byte, and OnSignal reads it and either closes an idle window or releases the port and exits at
 * once.
 */
#include "app/SignalQuit.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>

#include "platform/EndingSignals.h"
#include "platform/posix/TermiosLine.h"

namespace {

int signalPipe[2] = {-1, -1};

void OnEndingSignal(int signal) {
    // write can change errno, and the interrupted code must see it unchanged.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

SignalQuit::SignalQuit(QObject* parent) : QObject(parent) {
    // With a non-blocking pipe, a full pipe drops the byte instead of blocking inside the handler.
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SignalQuit::OnSignal);
    CatchEndingSignals(OnEndingSignal);
}

SignalQuit::~SignalQuit() {
    if (!notifier) return;
    for (const int signal : kEndingSignals) ::signal(signal, SIG_DFL);
    delete notifier;
    close(signalPipe[0]);
    close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void SignalQuit::OnSignal() {
    unsigned char signal = 0;
    if (read(signalPipe[0], &signal, 1) != 1) return;
    const int code = kSignalExitBase + signal;
    const QWidget* modal = QApplication::activeModalWidget();
    const bool idle = window && window->isEnabled() && (modal == nullptr || modal == window);
    if (idle) {
        exitCode = code;
        // When the window refuses to close, control falls through to the immediate exit.
        if (window->close()) return;
    }
    ReleaseHeldPort();
    _exit(code);
}
