#include "sim/PseudoTerminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/posix/LineSettings.h"
#include "platform/posix/PortLock.h"

namespace {

std::string Failure(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

std::string LinkTarget(const std::string& path) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    return n < 0 ? std::string() : std::string(target, static_cast<size_t>(n));
}

}  // namespace

PseudoTerminal::~PseudoTerminal() {
    Close();
}

bool PseudoTerminal::Open(std::string& error) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        error = Failure("posix_openpt");
        return false;
    }
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        error = Failure("grantpt/unlockpt");
        return false;
    }
    const char* name = ::ptsname(master);
    if (name == nullptr) {
        error = Failure("ptsname");
        return false;
    }
    slavePath = name;
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    // Non-blocking: while nobody reads the slave, answers are dropped as on a
    // real line instead of stalling the simulator.
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        error = Failure(slavePath.c_str());
        return false;
    }
    // Raw from the start: a terminal in its default cooked mode would echo
    // our answers back to us until the application configures it.
    termios settings{};
    if (::tcgetattr(slave, &settings) != 0) {
        error = Failure("tcgetattr");
        return false;
    }
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, B9600);
    if (::tcsetattr(slave, TCSANOW, &settings) != 0) {
        error = Failure("tcsetattr");
        return false;
    }
    return true;
}

bool PseudoTerminal::Link(const std::string& path, std::string& error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode)) {
        error = path + ": exists and is not a symlink; not replaced";
        return false;
    }
    // Made aside and renamed over the old link, so the path never dangles.
    const std::string temporary = path + ".new";
    ::unlink(temporary.c_str());
    if (::symlink(slavePath.c_str(), temporary.c_str()) != 0) {
        error = Failure(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = Failure(path.c_str());
        ::unlink(temporary.c_str());
        return false;
    }
    linkPath = path;
    return true;
}

void PseudoTerminal::Close() {
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
    master = slave = -1;
    // Another simulator may have taken the path over meanwhile: leave its link.
    if (!linkPath.empty() && LinkTarget(linkPath) == slavePath) ::unlink(linkPath.c_str());
    linkPath.clear();
}

uint32_t PseudoTerminal::LineSpeed() const {
    termios settings{};
    if (slave < 0 || ::tcgetattr(slave, &settings) != 0) return 0;
    return StandardRate(::cfgetospeed(&settings));
}

size_t PseudoTerminal::UnreadBytes() const {
    int waiting = 0;
    if (slave < 0 || ::ioctl(slave, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
    return static_cast<size_t>(waiting);
}

void PseudoTerminal::ClearLeftoverExclusive() const {
    int exclusive = 0;
    if (slave < 0 || ::ioctl(slave, TIOCGEXCL, &exclusive) != 0 || exclusive == 0) return;
    if (!SomeoneLocks(slavePath)) ::ioctl(slave, TIOCNXCL);
}
