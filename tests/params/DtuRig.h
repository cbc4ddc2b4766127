#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "tests/params/RecordingPages.h"
#include "tests/support/ScriptedDtu.h"
#include "tests/support/ScriptedLine.h"
#include "tests/support/VirtualClock.h"

// A real CDtuDevice on an open scripted line in virtual time, with a block of
// its own, a DTU answering from a table, the log collected as one text and
// the notice of a changed parameter set recorded (subscribed for the rig's
// lifetime); the DTU answers the custom line "OK".
class DtuRig {
public:
    DtuRig();
    ~DtuRig();

    CDtuDevice& Device() { return *device; }
    std::vector<std::string>& Commands() { return dtu->commands; }

    VirtualClock clock;
    DtuParams params{};
    ScriptedLine* line = nullptr;  // owned by the device
    std::unique_ptr<CDtuDevice> device;
    std::unique_ptr<ScriptedDtu> dtu;
    std::unique_ptr<RecordingPages> pages;
    std::string log;
};
