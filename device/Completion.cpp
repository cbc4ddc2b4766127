#include "device/DtuDevice.h"

// The completion function runs once per start, whether the run succeeded or not.
void CDtuDevice::ReportCompletion() {
    if (onComplete != nullptr) onComplete(onCompleteContext);
    onComplete = nullptr;
}
