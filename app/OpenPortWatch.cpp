/*
 * Turns the device's hang-up callback into a Qt signal, and clears the callback on destruction.
 */
#include "app/OpenPortWatch.h"

#include "device/DtuDevice.h"

OpenPortWatch::OpenPortWatch(QObject* parent, CDtuDevice* device) : QObject(parent), device(device) {
    device->WatchHangUp([this] { emit hungUp(); });
}

OpenPortWatch::~OpenPortWatch() {
    device->WatchHangUp(nullptr);
}
