/*
 * Finds the running executable's folder and the user's per-application folder from the
 * environment, and makes folders only their owner can open.
 */
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/ProgramPlaces.h"

namespace {

constexpr mode_t kPrivateFolderMode = 0700;

}  // namespace

std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    // readlink writes no terminator, and a result that fills the whole buffer may be cut short, so
    // both count as failure.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof path) return {};
    const std::string_view exe(path, static_cast<size_t>(n));
    return std::string(exe.substr(0, exe.rfind('/')));
}

std::string UserAppFolder(std::string_view app) {
    return UserAppFolderFrom(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), app);
}

int MakePrivateFolder(const std::string& path) {
    return mkdir(path.c_str(), kPrivateFolderMode);
}
