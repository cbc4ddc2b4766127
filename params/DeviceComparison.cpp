/*
 * Reads the device into a block of its own and compares it with a reference, and derives the SMS
 * authorisation flag from the stored password.
 */
#include "params/DeviceComparison.h"

DeviceComparison CompareDeviceWith(CDtuDevice& device, const DtuParams& reference, bool showSecrets) {
    DeviceComparison comparison;
    DtuParams reported{};
    comparison.read = ReadDeviceParamsInto(device, reported);
    if (comparison.read) comparison.differences = CompareParams(reference, reported, showSecrets);
    return comparison;
}

void TakeSmsFlagFromPassword(DtuParams& params) {
    // An empty password, whose first byte is NUL, gives '0'.
    params.smsAuthEnabled = params.smsPassword[0] ? '1' : '0';
}
