/*
 * Runs one read or write routine at a time on its own thread and gives the device its completion
 * function before each start. Start always joins the previous thread first. The thread sets
 * `ended` when its work returns, and Join waits on that flag while serving UI-thread calls before
 * it joins.
 */
#include "app/DeviceWorker.h"

#include <system_error>

#include "app/UiThread.h"

// Joining here keeps a still-joinable std::thread from being destroyed, which would terminate the
// program.
DeviceWorker::~DeviceWorker() {
    Join();
}

bool DeviceWorker::Start(Routine routine, CDtuDevice* device, CompletionCallback onComplete, void* context) {
    // Wraps the plain routine so both overloads share one start path; the routine's int result is
    // dropped.
    return Start([routine, device] { routine(device); }, device, onComplete, context);
}

bool DeviceWorker::Start(std::function<void()> work, CDtuDevice* device, CompletionCallback onComplete,
                         void* context) {
    // The previous routine clears onComplete after calling it: it must have
    // returned before the new completion function is set.
    Join();
    device->onComplete = onComplete;
    device->onCompleteContext = context;
    ended = false;
    try {
        thread = std::thread([this, work = std::move(work)] {
            work();
            ended = true;
        });
    } catch (const std::system_error&) {
        // `ended` goes back to true so Running reports false and a later Join does not wait for a
        // thread that never started.
        ended = true;
        device->onComplete = nullptr;
        device->onCompleteContext = nullptr;
        return false;
    }
    return true;
}

void DeviceWorker::Join() {
    WaitServingEvents([this] { return ended.load(); });
    if (thread.joinable()) thread.join();
}
