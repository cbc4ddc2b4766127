#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "params/PageHooks.h"
#include "tests/support/ScriptedDtu.h"
#include "tests/support/ScriptedLine.h"
#include "tests/support/VirtualClock.h"

// Page hooks that note each call among the DTU's commands, so a test sees
// exactly where in the exchange a page was asked to act.
class RecordingPages final : public PageHooks {
public:
    explicit RecordingPages(std::vector<std::string>& events) : events(events) {}
    void LoadCollectPage() override { events.push_back(kLoadCollectPage); }
    void SendCustomCommands() override {
        events.push_back(kSendCustomCommands);
        if (whileSendingCustomCommands) whileSendingCustomCommands();
    }
    void OnTreeDoubleClick() override { events.push_back(kOnTreeDoubleClick); }

    // What the custom command page does besides being noted (pull the adapter, say).
    std::function<void()> whileSendingCustomCommands;

    static constexpr const char* kLoadCollectPage = "[LoadCollectPage]";
    static constexpr const char* kSendCustomCommands = "[SendCustomCommands]";
    static constexpr const char* kOnTreeDoubleClick = "[OnTreeDoubleClick]";

private:
    std::vector<std::string>& events;
};

// A real CDtuDevice on an open scripted line in virtual time, with a block of
// its own, a DTU answering from a table, the log collected as one text and
// the page hooks recorded (installed for the rig's lifetime).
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
