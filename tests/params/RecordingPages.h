#pragma once

#include <functional>
#include <string>
#include <vector>

#include "params/PageHooks.h"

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
