#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/DtuEngine.h"
#include "sim/ParamStore.h"
#include "sim/SimBehaviour.h"

// A DTU engine with its store and trace, driven in made-up time.
struct EngineHarness {
    // One burst of output: the bytes that became due together.
    struct Burst {
        uint64_t atUs;
        std::string bytes;
    };

    explicit EngineHarness(SimBehaviour behaviourIn = {})
        : behaviour(std::move(behaviourIn)),
          engine(behaviour, store, [this](const std::string& line) { trace.push_back(line); }) {}

    void Send(std::string_view bytes) {
        engine.Receive(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nowUs);
    }

    // Everything the engine sends from now on, burst by burst; time advances
    // to the last byte.
    std::vector<Burst> DrainBursts() {
        std::vector<Burst> bursts;
        while (engine.NextOutputUs() != DtuEngine::kNoOutput) {
            nowUs = std::max(nowUs, engine.NextOutputUs());
            bursts.push_back({nowUs, engine.TakeOutput(nowUs)});
        }
        return bursts;
    }

    std::string Drain() {
        std::string all;
        for (const Burst& burst : DrainBursts()) all += burst.bytes;
        return all;
    }

    // Sends a command line and returns its whole answer.
    std::string Ask(std::string_view line) {
        Send(line);
        return Drain();
    }

    void Handshake() {
        for (uint32_t i = 0; i < behaviour.bootAa; ++i) Send("\xAA");
        Drain();
    }

    SimBehaviour behaviour;
    ParamStore store;
    std::vector<std::string> trace;
    DtuEngine engine;
    uint64_t nowUs = 1'000'000;
};
