// Only the kernel's header here: it clashes with <termios.h>.
#include "LineSpeedProbe.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

uint32_t ReadLineSpeed(int fd) {
    termios2 tio{};
    return ioctl(fd, TCGETS2, &tio) == 0 ? tio.c_ospeed : 0;
}
