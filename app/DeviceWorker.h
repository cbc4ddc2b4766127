#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "device/DtuDevice.h"

// The main window's read or write worker: one at a time, on its own thread.
// The window does not wait for it; it only joins a worker that has already
// returned (before the next start, and at the end of the program).
class DeviceWorker {
public:
    using Routine = int (*)(CDtuDevice* device);

    DeviceWorker() = default;
    ~DeviceWorker();
    DeviceWorker(const DeviceWorker&) = delete;
    DeviceWorker& operator=(const DeviceWorker&) = delete;

    // Sets the device's completion function and starts `routine` on a new
    // thread. False, with the completion function cleared again, when the
    // system refused the thread. UI thread only.
    bool Start(Routine routine, CDtuDevice* device, CompletionCallback onComplete, void* context);
    // The same for work of the window's own (the comparison with the saved set).
    bool Start(std::function<void()> work, CDtuDevice* device, CompletionCallback onComplete, void* context);

    // True from Start until the routine has returned.
    bool Running() const { return !ended; }

    // Waits until the routine has returned, serving the UI-thread calls it
    // makes meanwhile, and joins it. UI thread only.
    void Join();

private:
    std::thread thread;
    std::atomic<bool> ended{true};
};
