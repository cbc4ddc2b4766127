#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sim/Ser2netProcess.h"
#include "sim/SimProcess.h"
#include "tests/integration/SimFixture.h"

// How the device reaches the simulator: its terminal directly, or ser2net
// serving the terminal's link as raw TCP or with RFC 2217.
enum class Route { kLocal, kRawTcp, kRfc2217 };

inline const char* RouteName(Route route) {
    switch (route) {
        case Route::kLocal:
            return "local";
        case Route::kRawTcp:
            return "tcp";
        case Route::kRfc2217:
            return "rfc2217";
    }
    return "?";
}

inline void PrintTo(Route route, std::ostream* out) {
    *out << RouteName(route);
}

// The simulator's link, as ser2net's configuration names it.
inline std::string SimLink(const SimProcess& sim) {
    return sim.Folder() + "/ttyDTU";
}

// Starts `sim` with `options` (its link added) and, for a network route,
// `server` in front of it; `portName` is what the device opens. Skips the test
// when ser2net is not installed.
inline void StartRoute(Route route, SimProcess& sim, Ser2netProcess& server, std::vector<std::string> options,
                       std::string& portName) {
    if (route != Route::kLocal && Ser2netProcess::Program().empty())
        GTEST_SKIP() << "ser2net is not installed (scripts/test.sh installs it)";
    options.insert(options.end(), {"--link", SimLink(sim)});
    ASSERT_NO_FATAL_FAILURE(StartSim(sim, options));
    portName = sim.Path();
    if (route == Route::kLocal) return;
    std::string error;
    ASSERT_TRUE(server.Start(sim.Folder(), SimLink(sim), error)) << error;
    portName = route == Route::kRawTcp ? server.RawTcpName() : server.Rfc2217Name();
}
