#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

// How the simulated DTU behaves: its handshake and the fault modes tests ask
// for. All combinable. Names are command names in upper case ("UART").
struct SimBehaviour {
    // --- handshake ---
    uint32_t bootAa = 3;          // 0xAA bytes to see before answering "+++"
    bool noHandshake = false;     // never answer the handshake
    uint32_t handshakeNoise = 0;  // garbage bytes sent before each "+++"
    bool strictBoot = false;      // answer the handshake only while booting

    // --- answers ---
    bool okAfterQuery = false;                    // "OK\r\n" after every "+" line, as some firmware does
    bool silent = false;                          // never answer commands
    uint32_t lateMs = 0;                          // delay before each answer
    std::map<std::string, uint32_t> lateAnswers;  // NAME -> further delay before its answers
    bool split = false;                           // answers in pieces with pauses between them
    std::set<std::string> errorNames;             // answered "ERROR,1", not executed
    std::set<std::string> ignoredNames;          // settings answered "OK" but not taken (the old value stays)
    std::set<std::string> busyNames;             // settings answered "BUSY", not executed
    bool garbage = false;                        // every answer replaced by garbage
    std::map<std::string, uint32_t> answerFrom;  // NAME -> K: correct only from the K-th time
    std::set<uint32_t> badCollectReads;          // READMDBCMD numbers answered malformed
    bool pace = false;                           // bytes at the line speed set on the terminal
    bool lineFeedOnly = false;                   // answers end in "\n" alone, as some firmware does

    // --- trace ---
    bool traceAa = false;     // one "AA <microseconds>" trace line per 0xAA received
    bool traceSpeed = false;  // "SPEED <baud>" when bytes arrive at a speed not traced before
};
