/*
 * Checks that ReadWorker and WriteWorker each call the device's completion callback exactly once
 * after their run, whether the exchange with the scripted DTU succeeded or failed. The worker must
 * then clear the callback. Complete records each call and which command the DTU had last received
 * at that moment, which shows the callback runs after the run's final command.
 */
#include <gtest/gtest.h>

#include <string>

#include "params/ParamTransfer.h"
#include "tests/params/DtuRig.h"
#include "tests/support/ScopedSettingsFile.h"

namespace {

// Filled in by Complete. `commands` points at the rig's command list and must be set before a
// worker runs.
struct Completion {
    int calls = 0;
    std::string commandsSeen;  // the last command at the time of the call
    std::vector<std::string>* commands = nullptr;
};

// The context is the Completion registered through onCompleteContext. An empty command list is
// recorded as "".
void Complete(void* context) {
    auto* completion = static_cast<Completion*>(context);
    ++completion->calls;
    completion->commandsSeen = completion->commands->empty() ? "" : completion->commands->back();
}

TEST(Workers, CompletionRunsOnceAfterTheRunWhetherItSucceededOrNot) {
    const struct {
        const char* name;
        int (*worker)(CDtuDevice*, const CustomLines&);
        const char* answer;    // to every command
        const char* lastSeen;  // the last command when the completion ran
    } cases[] = {
        {"read, silent device", ReadWorker, "", "AT$UART?"},
        {"read, failed transaction", ReadWorker, "ERROR,1\r\n", "AT$UART?"},
        {"write, complete", WriteWorker, "OK\r\n", RecordingPages::kCustomLine},
        {"write, failed transaction", WriteWorker, "ERROR,1\r\n", "AT$UART=9600,8,0,1,0#"},
    };
    const ScopedSettingsFile settings;  // no restart after the write
    for (const auto& c : cases) {
        DtuRig rig;
        ApplyParamDefaults(rig.params);
        rig.dtu->otherwise = c.answer;
        Completion completion;
        completion.commands = &rig.Commands();
        rig.device->onComplete = Complete;
        rig.device->onCompleteContext = &completion;
        // The worker returns 0 in every row, even for a silent device or an ERROR answer.
        EXPECT_EQ(c.worker(rig.device.get(), RecordingPages::kTickedLines), 0) << c.name;
        EXPECT_EQ(completion.calls, 1) << c.name;
        EXPECT_EQ(completion.commandsSeen, c.lastSeen) << c.name;
        EXPECT_EQ(rig.device->onComplete, nullptr) << c.name << ": one-shot";

        // A second run with the callback left cleared must not reach Complete, so the count stays
        // 1.
        c.worker(rig.device.get(), RecordingPages::kTickedLines);
        EXPECT_EQ(completion.calls, 1) << c.name << ": not called again without being set";
    }
}

}  // namespace
