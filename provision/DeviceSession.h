#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "platform/Result.h"

class CDtuDevice;

// A session with one device: the port opened, the handshake when the device
// wants it, the caller's work, the port released. A stop flag, set from any
// thread (or a signal handler), ends a handshake at its next cycle.

// What a session runs with, from the command line and the settings file.
struct SessionSettings {
    std::string port;                    // --port, else "COM"
    std::string speed;                   // --baud, else "BDRT"
    bool handshake = false;              // before the command's work: connect, or "DEVCOM" is "串口1"
    bool restart = false;                // a write restarts the device: "RESETDEV"
    bool handshakeAfterRestart = false;  // "RESETDEV" and "DEVCOM": a restarted device wants the handshake
    bool fast = false;                   // --fast or "FASTREPLY"
};

// How many handshakes of this process are running now: a signal handler lets
// them end at their next cycle rather than ending the program under them.
const std::atomic<int>& HandshakesRunning();

// The handshake as the connect dialog runs it: the power-up request in the
// device's log, then up to CDtuDevice::kHandshakeAttempts attempts. kStopped once `stop` is set.
Result EnterConfigModeWithRetries(CDtuDevice& device, const std::atomic<bool>& stop);

// Opens `port`, brings the device into configuration mode when
// `settings.handshake` (`onHandshake` called first), hands it to `work`, and
// closes the port again. Ok when `work` ran; kStopped when `stop` ended the
// handshake; else why the device could not be reached.
Result RunSession(CDtuDevice& device, const std::string& port, const SessionSettings& settings,
                  const std::atomic<bool>& stop, const std::function<void(CDtuDevice&)>& work,
                  const std::function<void()>& onHandshake = {});
