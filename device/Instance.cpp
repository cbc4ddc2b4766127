// The program's one device, in a file of its own: tests build devices over a
// scripted line and never pull in the termios line or the program-wide block.

#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "platform/Clock.h"
#include "platform/SystemLine.h"

CDtuDevice* CDtuDevice::Instance() {
    // Lives for the whole run and is never destroyed, so no exit-time destructor
    // can pull the port from under a worker that is still running.
    static CDtuDevice* const device = [] {
        auto* created = new CDtuDevice(MakeSystemLine(), SystemClock(), g_params);
        ApplyParamDefaults(g_params);
        return created;
    }();
    return device;
}
