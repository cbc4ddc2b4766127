#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <string_view>
#include <vector>

#include "platform/PortList.h"
#include "platform/PortPermission.h"
#include "platform/Texts.h"

namespace {

constexpr const char* kUsualSerialGroup = "dialout";
// Groups that distributions make for serial access. Membership in any other
// group of a device (root, tty, disk) grants far more than one port: the
// "tty" group writes to every user's terminal.
constexpr std::string_view kSerialGroups[] = {"dialout", "uucp", "serial"};
constexpr size_t kNameBufferSize = 4096;

struct DeviceAccess {
    std::string owner;
    std::string group;
    mode_t mode = 0;
};

std::string UserName(uid_t uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(kNameBufferSize);
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::to_string(uid);
    return found->pw_name;
}

std::string GroupName(gid_t gid) {
    struct group entry {};
    struct group* found = nullptr;
    std::vector<char> buffer(kNameBufferSize);
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::to_string(gid);
    return found->gr_name;
}

// Owner, group and mode of the port's device file; false when it cannot be told.
bool ReadDeviceAccess(const std::string& port, DeviceAccess& access) {
    std::string path;
    struct stat info {};
    if (!ResolvePortName(port, path) || stat(path.c_str(), &info) != 0) return false;
    access = {UserName(info.st_uid), GroupName(info.st_gid), info.st_mode};
    return true;
}

// "crw-rw----", as ls shows it.
std::string ModeText(mode_t mode) {
    std::string text = S_ISCHR(mode) ? "c" : "-";
    const char letters[] = "rwx";
    for (int bit = 8; bit >= 0; --bit) text += (mode & (1u << bit)) ? letters[(8 - bit) % 3] : '-';
    return text;
}

std::string JoinGroupAdvice(const std::string& port, const std::string& group) {
    return Text(TextId::kReasonJoinSerialGroup, {port, group});
}

}  // namespace

std::string PermissionAdvice(const std::string& port) {
    DeviceAccess access;
    if (!ReadDeviceAccess(port, access)) return JoinGroupAdvice(port, kUsualSerialGroup);
    for (const std::string_view serialGroup : kSerialGroups) {
        if (access.group == serialGroup) return JoinGroupAdvice(port, access.group);
    }
    return Text(TextId::kReasonNotInSerialGroup, {port, access.owner, access.group, ModeText(access.mode)});
}
