#pragma once

#include <cstdint>

// The output speed in bits per second of the terminal `fd`, read through
// termios2 so that rates without a classic code show too; 0 on failure.
uint32_t ReadLineSpeed(int fd);
