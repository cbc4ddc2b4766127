#pragma once

#include <cstdint>
#include <string>

#include "platform/CharFrame.h"
#include "platform/Result.h"

// Puts the open terminal `fd` into raw 8N1 at `baud` bits per second (not 0):
// no echo, no line editing, no character translation, no XON/XOFF; the receiver
// on and modem lines ignored. Hardware flow control and everything else stay as
// the driver reports them. Standard rates use their classic code, so tcgetattr
// reads them back; any other rate is set exactly through termios2 (BOTHER).
// Settings that cannot be read or applied are shown in a message box (the
// user must see at once that the port refuses them) and returned as the open's
// failure of `port`.
Result ApplyLineSettings(int fd, uint32_t baud, const std::string& port);

// The bits per second of a classic speed code (B9600 gives 9600), as
// cfgetospeed returns one; 0 for a code that names no standard rate.
uint32_t StandardRate(uint32_t code);

// The control flags of `frame` (character size, PARENB, PARODD, CSTOPB), as
// termios spells them. The frame must be valid (ValidCharFrame).
uint32_t CharFrameFlags(const CharFrame& frame);

// Frames the characters of the open terminal `fd` as `frame`; speed and raw
// mode stay. kRefused for a frame that is not valid, kFailed when the driver
// refuses it. (A pseudo-terminal accepts any frame and ignores it.)
Result ApplyCharFrame(int fd, const CharFrame& frame);
