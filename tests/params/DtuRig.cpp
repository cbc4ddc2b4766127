/*
 * Builds a CDtuDevice on a scripted line and opens its port. A scripted DTU and recording pages
 * are then attached, both reading from the same command list.
 */
#include "tests/params/DtuRig.h"

#include <gtest/gtest.h>

namespace {

void AppendToLog(const char* text, void* context) {
    static_cast<std::string*>(context)->append(text);
}

}  // namespace

DtuRig::DtuRig() {
    // The raw pointer is kept before ownership moves into the device, so the rig can keep
    // scripting the line.
    auto owned = std::make_unique<ScriptedLine>(clock);
    line = owned.get();
    device = std::make_unique<CDtuDevice>(std::move(owned), clock, params);
    device->onLog = AppendToLog;
    device->onLogContext = &log;
    EXPECT_TRUE(device->OpenPort("ttyS0", 9600).ok());
    dtu = std::make_unique<ScriptedDtu>(*line);
    dtu->Answer(RecordingPages::kCustomLine, "OK\r\n");
    pages = std::make_unique<RecordingPages>(dtu->commands);
}

DtuRig::~DtuRig() = default;
