#include "platform/OpenFailure.h"

#include "platform/PortPermission.h"

namespace {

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
