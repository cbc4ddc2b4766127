/*
 * Turns an OpenError into one line of advice that names the port. For a denied permission, it
 * looks up the group owning the device file and suggests adding the user to it. When that group
 * cannot be found, it suggests "dialout" instead.
 */
#include "device/OpenFailure.h"

#include <grp.h>
#include <sys/stat.h>

#include <vector>

#include "platform/PortList.h"

namespace {

constexpr const char* kUsualSerialGroup = "dialout";
constexpr size_t kGroupBufferSize = 4096;

// The group owning the port's device file, or "" when it cannot be told.
std::string DeviceGroup(const std::string& port) {
    std::string path;
    struct stat info {};
    if (!ResolvePortName(port, path) || stat(path.c_str(), &info) != 0) return "";
    struct group entry {};
    struct group* found = nullptr;
    std::vector<char> buffer(kGroupBufferSize);
    // Any failed step yields "" and so the fallback group. This includes a name that does not
    // resolve, a failed stat, or a group entry too large for the 4096-byte buffer.
    if (getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return "";
    return found->gr_name;
}

}  // namespace

std::string DescribeOpenFailure(OpenError error, const std::string& port) {
    switch (error) {
        case OpenError::NotFound:
            return "原因:没有这个串口(" + port + "),请检查串口名称和连接";
        case OpenError::Busy:
            return "原因:串口" + port + "已被其他程序占用,请先关闭占用它的程序";
        case OpenError::PermissionDenied: {
            std::string group = DeviceGroup(port);
            if (group.empty()) group = kUsualSerialGroup;
            return "原因:没有权限打开串口" + port + ",请把当前用户加入拥有该设备的用户组" + group +
                   "(sudo usermod -aG " + group + " $USER),然后重新登录";
        }
        case OpenError::RefusedName:
            return "原因:" + port + "不是串口名称或终端设备路径,没有打开任何设备";
        case OpenError::BadSpeed:
            return "原因:没有设置波特率(BDRT为空或不是数字)";
        case OpenError::GetStateFailed:
        case OpenError::SetStateFailed:
            return "原因:串口不接受线路设置(波特率,8位数据位,无校验,1位停止位)";
        // None and Other share the generic system-error line below.
        case OpenError::None:
        case OpenError::Other:
            break;
    }
    return "原因:打开串口时发生系统错误";
}
