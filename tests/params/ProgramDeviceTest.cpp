// The program's one device: created once, on whichever thread asks first, with
// the parameter block's defaults applied.

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "params/ProgramDevice.h"

namespace {

TEST(ProgramDevice, OneDeviceForEveryThreadWithDefaultsApplied) {
    CDtuDevice* fromWorker = nullptr;
    std::thread worker([&] { fromWorker = ProgramDevice(); });
    CDtuDevice* fromHere = ProgramDevice();
    worker.join();

    EXPECT_EQ(fromHere, fromWorker);
    EXPECT_EQ(ProgramDevice(), fromHere);
    EXPECT_FALSE(fromHere->IsOpen());
    EXPECT_EQ(&fromHere->Params(), &g_params);

    DtuParams defaults{};
    ApplyParamDefaults(defaults);
    EXPECT_EQ(std::memcmp(&g_params, &defaults, sizeof defaults), 0);
}

}  // namespace
