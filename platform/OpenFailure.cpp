#include "platform/OpenFailure.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <string_view>
#include <vector>

#include "platform/PortList.h"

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
    return "原因:没有权限打开串口" + port + ",请把当前用户加入拥有该设备的用户组" + group +
           "(sudo usermod -aG " + group + " $USER),然后重新登录";
}

std::string PermissionAdvice(const std::string& port) {
    DeviceAccess access;
    if (!ReadDeviceAccess(port, access)) return JoinGroupAdvice(port, kUsualSerialGroup);
    for (const std::string_view serialGroup : kSerialGroups) {
        if (access.group == serialGroup) return JoinGroupAdvice(port, access.group);
    }
    return "原因:没有权限打开串口" + port + "(所有者" + access.owner + ",用户组" + access.group + ",权限" +
           ModeText(access.mode) + "),该设备不属于串口用户组,请让管理员修改它的权限";
}

// The log line that says why.
std::string Reason(OpenFailure why, const std::string& port) {
    switch (why) {
        case OpenFailure::kNotFound:
            return "原因:没有这个串口(" + port + "),请检查串口名称和连接";
        case OpenFailure::kBusy:
            return "原因:串口" + port + "已被其他程序占用,请先关闭占用它的程序";
        case OpenFailure::kExclusiveLeftBehind:
            return "原因:串口" + port +
                   "的独占标志是一个被强行结束的程序留下的,现在没有程序占用它,但只有管理员能打开它;"
                   "请重新插拔适配器或重启提供该串口的程序,或以管理员身份打开一次";
        case OpenFailure::kPermissionDenied:
            return PermissionAdvice(port);
        case OpenFailure::kRefusedName:
            return "原因:" + port + "不是串口名称或终端设备路径,没有打开任何设备";
        case OpenFailure::kOwnTerminal:
            return "原因:" + port +
                   "是本程序自己的终端(控制终端或标准输入输出),不能当作串口,没有打开任何设备";
        case OpenFailure::kBadSpeed:
            return "原因:没有设置波特率(BDRT为空或不是数字)";
        case OpenFailure::kGetStateFailed:
        case OpenFailure::kSetStateFailed:
            return "原因:串口不接受线路设置(波特率,8位数据位,无校验,1位停止位)";
        case OpenFailure::kOther:
            break;
    }
    return "原因:打开串口时发生系统错误";
}

Status StatusOf(OpenFailure why) {
    switch (why) {
        case OpenFailure::kNotFound:
            return Status::kNotFound;
        case OpenFailure::kBusy:
        case OpenFailure::kExclusiveLeftBehind:
            return Status::kBusy;
        case OpenFailure::kPermissionDenied:
            return Status::kDenied;
        case OpenFailure::kRefusedName:
        case OpenFailure::kOwnTerminal:
        case OpenFailure::kBadSpeed:
            return Status::kRefused;
        case OpenFailure::kGetStateFailed:
        case OpenFailure::kSetStateFailed:
        case OpenFailure::kOther:
            break;
    }
    return Status::kFailed;
}

}  // namespace

Result OpenFailed(OpenFailure why, const std::string& port) {
    return Result::Failure(StatusOf(why), Reason(why, port));
}
