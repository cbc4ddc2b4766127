#include "platform/PortPermission.h"

// Windows refuses a COM port that another program holds as "access denied",
// which the line reports as busy; a refusal left for here comes from the
// port's own access rules.
std::string PermissionAdvice(const std::string& port) {
    return "原因:没有权限打开串口" + port + ",请让管理员检查该串口的访问权限";
}
