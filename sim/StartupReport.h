#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "sim/ParamStore.h"

// What the simulated DTU prints on its serial port after a restart while its
// debug output is on ("DBGMODE" 1), from the parameters it restarted with:
//
//   +1.5 s  [DBG] POWER ON, DTUSIM-1.0,QUORVEL SIMULATED DTU
//   +1.8 s  [DBG] SIM CARD READY
//   +2.2 s  [DBG] NETWORK REGISTERED, APN CMNET
//   +2.3 s  [DBG] SIGNAL CSQ 24
//   +2.5 s  [DBG] CH1 CONNECTING TCP 192.168.1.1:6000
//   +2.8 s  [DBG] CH1 CONNECTED 192.168.1.1:6000
//           ... the same for each enabled channel 2 to 5, 0.5 s apart
//   then every "HBTIME" seconds, per connected channel:
//           [DBG] CH1 HEARTBEAT @@
//
// Lines end in "\r\n" and hold no '+', so that nothing in them passes for
// the handshake's "+++" or an answer. A channel without an address or port
// says "[DBG] CH1 NO SERVER". The report starts late enough that the PC's
// one-second wait after the restart (and its purge) does not swallow it; the
// configuration-mode handshake ends it, as does any command line received (the
// PC is collecting its answer) and the next restart.
class StartupReport {
public:
    static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
    static constexpr char kPrefix[] = "[DBG] ";

    // Starts the report of a restart at `restartUs` when "DBGMODE" is "1";
    // a report still running ends first.
    void Start(const ParamStore& store, uint64_t restartUs);
    void Stop();

    // When the next line is due, or kNever.
    uint64_t NextUs() const;
    // The lines due at `nowUs`, in order; the heartbeats go on.
    std::string Take(uint64_t nowUs);

private:
    struct Line {
        uint64_t atUs;
        std::string text;
    };

    std::deque<Line> lines;
    std::vector<std::string> heartbeats;  // one line per connected channel
    uint64_t heartbeatPeriodUs = 0;       // 0: none
    uint64_t nextHeartbeatUs = kNever;
};
