#pragma once

#include <functional>

// The one thing the parameter reader and the file loader tell a window: the
// device's parameter set has changed, so what shows it must be shown anew.
// They know nothing of pages; the window decides what to refresh (the data
// collection page while it is the chosen one, say). Without a listener, as on
// the command line, the notice goes nowhere.
enum class ParamSetChange {
    kRead,    // a read of the device completed: on the reader's thread
    kLoaded,  // a parameter file was loaded: on the loader's thread (the UI thread in the window)
};

using ParamSetListener = std::function<void(ParamSetChange change)>;

// The one listener; an empty function removes it. Set on the UI thread while
// no worker runs.
void SubscribeParamSetChanged(ParamSetListener listener);
void NotifyParamSetChanged(ParamSetChange change);
