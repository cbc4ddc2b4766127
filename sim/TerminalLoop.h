#pragma once

#include <cstdint>

class DtuEngine;
class PseudoTerminal;

enum class LoopEnd { Stopped, Unplugged, Failed };

// Makes every ending signal but SIGPIPE (SIGTERM, SIGINT, SIGHUP, ...) end
// ServeTerminal, and SIGPIPE harmless. Call it before the terminal's path is
// announced, so that a parent that stops us at once still gets a clean exit.
bool InstallStopSignals();

// The signal that stopped ServeTerminal, or 0.
int StopSignal();

// Serves the engine on the terminal until an ending signal (Stopped), or
// until `unplugAfter` commands (0: never) have been answered and the
// application has read the answer or had a second for it (Unplugged; the
// caller then closes the terminal). Sleeps in poll() between events.
LoopEnd ServeTerminal(PseudoTerminal& terminal, DtuEngine& engine, uint64_t unplugAfter);
