#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/integration/SimFixture.h"

// The simulator's parameter store as it keeps it on disk: one "KEY=value" line
// per key, the value the raw device bytes of the last setting ("UART" holds
// "9600,8,0,1,0", "MDBCMD1" holds "0103000A0014,0,ABC"). Keys left out keep
// their factory values.
using SimStore = std::vector<std::pair<std::string, std::string>>;

inline void WriteSimStore(const std::string& path, const SimStore& store) {
    std::ofstream out(path, std::ios::binary);
    for (const auto& [key, value] : store) {
        // The store escapes these four; the tests need none of them.
        EXPECT_EQ(value.find_first_of(std::string("\\\r\n\0", 4)), std::string::npos) << key;
        out << key << '=' << value << '\n';
    }
}

// The simulator's `options` with `store` written into its folder as its
// parameter store; as they are when `store` is empty (factory values).
inline std::vector<std::string> WithSimStore(const SimProcess& sim, std::vector<std::string> options,
                                             const SimStore& store) {
    if (!store.empty()) {
        const std::string path = sim.Folder() + "/store.txt";
        WriteSimStore(path, store);
        options.insert(options.end(), {"--store", path});
    }
    return options;
}

// Starts the simulator with `store` as its parameter store, or with its
// factory values when `store` is empty.
inline void StartSimWithStore(SimProcess& sim, const std::vector<std::string>& options,
                              const SimStore& store) {
    StartSim(sim, WithSimStore(sim, options, store));
}
