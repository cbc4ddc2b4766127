#include "platform/posix/PortLock.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <sstream>

// An entry of /proc/locks: "1: FLOCK  ADVISORY  WRITE 4711 00:19:7 0 EOF",
// the file system's device in hexadecimal, then the inode.
bool SomeoneLocks(const std::string& path) {
    struct stat node {};
    if (stat(path.c_str(), &node) != 0) return false;
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%lu", major(node.st_dev), minor(node.st_dev),
                  static_cast<unsigned long>(node.st_ino));
    std::ifstream locks("/proc/locks");
    std::string entry;
    while (std::getline(locks, entry)) {
        std::istringstream fields(entry);
        std::string field;
        bool flock = false;
        while (fields >> field) {
            if (field == "FLOCK") flock = true;
            if (flock && field == wanted) return true;
        }
    }
    return false;
}
