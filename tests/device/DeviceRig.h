#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/DtuDevice.h"
#include "device/LogMasking.h"
#include "params/DtuParams.h"
#include "platform/UiHooks.h"
#include "tests/support/ScriptedLine.h"
#include "tests/support/VirtualClock.h"

// Counts message boxes for as long as it lives (the hook is process-wide).
class BoxRecorder {
public:
    BoxRecorder() {
        Texts().clear();
        SetMessageBoxHook(&Record);
    }
    ~BoxRecorder() { SetMessageBoxHook(nullptr); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    // "caption|text" of every box shown, in order.
    static std::vector<std::string>& Texts() {
        static std::vector<std::string> texts;
        return texts;
    }

private:
    static void Record(const char* text, const char* caption) {
        Texts().push_back(std::string(caption) + "|" + text);
    }
};

// A device over a scripted line in virtual time, with every sink call recorded.
// The port is open at `baud` unless it is 0.
struct DeviceRig {
    explicit DeviceRig(uint32_t baud = 9600) {
        // The list the parameter table hands the log in the programs (checked there).
        SetSecretValues({{"AT$APN", 3}, {"AT$PSWDAUTH", 2}});
        device.onLog = &RecordLog;
        device.onLogContext = this;
        if (baud != 0) {
            EXPECT_TRUE(device.OpenPort("ttyS0", baud).ok());
        }
    }

    static void RecordLog(const char* text, void* context) {
        static_cast<DeviceRig*>(context)->log.push_back(text);
    }

    BoxRecorder boxes;
    VirtualClock clock;
    DtuParams params{};
    ScriptedLine* line = new ScriptedLine(clock);  // owned by device
    CDtuDevice device{std::unique_ptr<SerialLine>(line), clock, params};
    std::vector<std::string> log;  // one entry per sink call
};

// A reply area of exactly the documented size on the heap, so that AddressSanitizer
// catches a write one byte past it.
inline std::unique_ptr<char[]> MakeReplyArea() {
    return std::make_unique<char[]>(CDtuDevice::kReplySize);
}
