#pragma once

#include <string>
#include <vector>

#include "params/ParamSetNotice.h"
#include "params/ParamTransfer.h"

// The notice of a changed parameter set noted among the DTU's commands, so a
// test sees exactly where in the exchange the window would be told; subscribed
// for the object's lifetime.
class RecordingPages final {
public:
    explicit RecordingPages(std::vector<std::string>& events) {
        SubscribeParamSetChanged([&events](ParamSetChange change) {
            events.push_back(change == ParamSetChange::kRead ? kParamSetRead : kParamSetLoaded);
        });
    }
    ~RecordingPages() { SubscribeParamSetChanged({}); }
    RecordingPages(const RecordingPages&) = delete;
    RecordingPages& operator=(const RecordingPages&) = delete;

    static constexpr const char* kParamSetRead = "[ParamSetChanged: read]";
    static constexpr const char* kParamSetLoaded = "[ParamSetChanged: loaded]";

    // A custom command line as the page hands it in, and as the DTU receives it.
    static inline const CustomLines kTickedLines = {"AT$CUSTOM\r\n"};
    static constexpr const char* kCustomLine = "AT$CUSTOM";
};
