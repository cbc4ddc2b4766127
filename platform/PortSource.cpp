/*
 * Chooses between the system's ports and a test's replacement, held in one pointer.
 */
#include "platform/SystemPorts.h"

namespace {

PortSource* replacement = nullptr;

}  // namespace

PortSource& Ports() {
    return replacement ? *replacement : SystemPorts();
}

void SetPortSource(PortSource* source) {
    replacement = source;
}
