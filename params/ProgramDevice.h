#pragma once

#include "device/DtuDevice.h"

// The program's one device: the termios line, the real clock and the block
// g_params. The first call, on whichever thread, creates it and applies the
// block's defaults. Wired here rather than in device/, which knows no block of
// its own: tests build devices over a scripted line and a block of their own.
CDtuDevice* ProgramDevice();
