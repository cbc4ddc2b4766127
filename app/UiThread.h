#pragma once

#include <functional>

// Worker threads never touch widgets. They hand each window operation to the
// UI thread and wait until it is done, so log lines appear in order and a
// worker never races ahead of its own log.

// Runs `operation` on the UI thread and returns when it has finished; runs it
// directly when the caller already is the UI thread (a blocking queued call
// into one's own thread would dead-lock).
void RunOnUiThread(const std::function<void()>& operation);

// Waits on the UI thread until `done` returns true, serving the events the
// workers post meanwhile (their RunOnUiThread calls), so waiting for a worker
// can never dead-lock.
void WaitServingEvents(const std::function<bool()>& done);
