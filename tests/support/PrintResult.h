#pragma once

#include <ostream>

#include "platform/Result.h"

// How GoogleTest shows a Result in a failed expectation: its status and message.
inline void PrintTo(const Result& result, std::ostream* out) {
    *out << "status " << static_cast<int>(result.status()) << " \"" << result.message() << "\"";
}
