// Uses the kernel's termios2 directly: glibc's cfsetspeed knows only the classic
// rates, and it would also take a number such as 13 for the code B9600. The
// kernel header clashes with <termios.h>, so this file includes only it.
#include "platform/posix/LineSettings.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <string>

#include "platform/OpenFailure.h"
#include "platform/Texts.h"
#include "platform/UiHooks.h"

namespace {

struct RateCode {
    uint32_t baud;
    tcflag_t code;
};

constexpr RateCode kStandardRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

tcflag_t SpeedCode(uint32_t baud) {
    for (const RateCode& rate : kStandardRates) {
        if (rate.baud == baud) return rate.code;
    }
    return BOTHER;
}

}  // namespace

uint32_t StandardRate(uint32_t code) {
    for (const RateCode& rate : kStandardRates) {
        if (rate.code == code) return rate.baud;
    }
    return 0;
}

namespace {

void MakeRaw(termios2& tio) {
    // XON/XOFF is cleared with the rest: the protocol's bytes include 0x11 and
    // 0x13, which the line discipline would otherwise swallow as flow control.
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IXON | IXOFF);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // One byte per read: with VMIN 0 a read of an empty queue would return 0,
    // which is how a hung-up terminal reports itself.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
}

void Set8N1(termios2& tio, uint32_t baud) {
    // Clearing CIBAUD makes the input speed follow the output speed.
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CBAUD | CIBAUD);
    tio.c_cflag |= CS8 | CREAD | CLOCAL | SpeedCode(baud);
    tio.c_ispeed = baud;
    tio.c_ospeed = baud;
}

constexpr tcflag_t kSizeFlags[] = {CS5, CS6, CS7, CS8};

}  // namespace

Result ApplyLineSettings(int fd, uint32_t baud, const std::string& port) {
    termios2 tio{};
    if (ioctl(fd, TCGETS2, &tio) != 0) {
        ShowErrorBox(Text(TextId::kLineStateUnreadable).c_str());
        return OpenFailed(OpenFailure::kGetStateFailed, port);
    }
    MakeRaw(tio);
    Set8N1(tio, baud);
    if (ioctl(fd, TCSETS2, &tio) != 0) {
        ShowErrorBox(Text(TextId::kLineStateNotApplied).c_str());
        return OpenFailed(OpenFailure::kSetStateFailed, port);
    }
    return Result::Ok();
}

uint32_t CharFrameFlags(const CharFrame& frame) {
    tcflag_t flags = kSizeFlags[frame.dataBits - kFewestDataBits];
    if (frame.parity != 'N') flags |= PARENB;
    if (frame.parity == 'O') flags |= PARODD;
    if (frame.stopBits == 2) flags |= CSTOPB;
    return flags;
}

Result ApplyCharFrame(int fd, const CharFrame& frame) {
    if (Result valid = ValidCharFrame(frame); !valid) return valid;
    termios2 tio{};
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return Result::Failure(Status::kFailed, Text(TextId::kLineSettingsUnreadable));
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
    tio.c_cflag |= CharFrameFlags(frame);
    // A character with a parity error would otherwise reach the reader as a
    // plain byte; marked as 0 it fails the frame's CRC instead of passing silently.
    if (frame.parity != 'N')
        tio.c_iflag |= INPCK;
    else
        tio.c_iflag &= ~INPCK;
    if (ioctl(fd, TCSETS2, &tio) != 0)
        return Result::Failure(Status::kFailed, Text(TextId::kLineSettingsNotApplied));
    return Result::Ok();
}
