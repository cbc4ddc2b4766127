#pragma once

#include <string>

#include "params/DtuParams.h"

// The whole block as "field=value" lines, one a line, every entry of every
// table included: comparing two of them shows the fields that differ by name.
// Text fields show their bytes up to the terminator (escaped outside ASCII);
// a flag shows its character, or \0.
std::string BlockText(const DtuParams& params);
