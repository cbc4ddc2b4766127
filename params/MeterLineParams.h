#pragma once

#include "device/ModbusMaster.h"
#include "platform/Result.h"

struct DtuParams;

// The meter's line as the DTU will drive it: the block's serial group
// (uartBaud, uartDataBits, uartParity, uartStopBits), the parity read as the
// writer sends it. kRefused, naming the field, when one is not a setting a
// line can take (a speed that is not a number above 0, 9 data bits).
Result MeterLineFromParams(const DtuParams& params, MeterLine& line);
