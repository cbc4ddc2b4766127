#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/AtomicFile.h"
#include "platform/ProgramStart.h"

namespace {

// Each closed standard descriptor is held by /dev/null opened read-only, so
// that writing to a closed standard output still fails and is said.
void HoldClosedStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDONLY);  // the lowest free: fd
    }
}

}  // namespace

std::vector<std::string> StartProgram(int argc, char** argv) {
    HoldClosedStandardDescriptors();
    IgnoreFileSizeSignal();
    return std::vector<std::string>(argv, argv + argc);
}
