#include "params/ProgramDevice.h"

#include "params/DtuParams.h"
#include "platform/Clock.h"
#include "platform/PortLine.h"
#include "platform/SystemLine.h"

CDtuDevice* ProgramDevice() {
    // Lives for the whole run and is never destroyed, so no exit-time destructor
    // can pull the port from under a worker that is still running.
    static CDtuDevice* const device = [] {
        auto* created = new CDtuDevice(MakePortLine(), SystemClock(), g_params);
        ApplyParamDefaults(g_params);
        return created;
    }();
    return device;
}
