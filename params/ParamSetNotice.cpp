#include "params/ParamSetNotice.h"

#include <mutex>
#include <utility>

namespace {

std::mutex listenerMutex;
ParamSetListener listener;

}  // namespace

void SubscribeParamSetChanged(ParamSetListener newListener) {
    const std::lock_guard lock(listenerMutex);
    listener = std::move(newListener);
}

// The listener runs outside the lock: it may hand work to the UI thread and wait for it.
void NotifyParamSetChanged(ParamSetChange change) {
    ParamSetListener current;
    {
        const std::lock_guard lock(listenerMutex);
        current = listener;
    }
    if (current) current(change);
}
