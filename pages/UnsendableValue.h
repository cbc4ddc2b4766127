#pragma once

#include <string>

struct DtuParams;

// The message of a refused write: the first field of `params` (in the
// table's order) whose value the device's command could not carry as typed or
// that lies outside the range its page states, named by its label; empty when
// every value can go. Collection commands behind the count are not looked at.
std::string UnsendableValueMessage(DtuParams& params);
