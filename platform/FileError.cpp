#include "platform/FileError.h"

#include <errno.h>
#include <string.h>

#include <string>

namespace {

Status StatusOf(int systemError) {
    switch (systemError) {
        case EACCES:
        case EPERM:
        case EROFS:
            return Status::kDenied;
        case ENOENT:
        case ENOTDIR:
            return Status::kNotFound;
        default:
            return Status::kFailed;
    }
}

std::string SystemError(int systemError) {
    return std::string("系统错误:") + strerror(systemError);
}

std::string WriteErrorText(int systemError) {
    switch (systemError) {
        case EACCES:
        case EPERM:
            return "没有写入权限";
        case EROFS:
            return "文件系统只读";
        case ENOSPC:
#ifdef EDQUOT  // Windows has no disk quotas in errno
        case EDQUOT:
#endif
            return "磁盘空间不足";
        case EFBIG:
            return "超出文件大小限制";
        case EISDIR:
            return "它是一个文件夹";
        case ENOENT:
        case ENOTDIR:
            return "文件夹不存在";
        case EILSEQ:
            return "内容无法按文件的编码写入";
        case ELOOP:
            return "它是其他用户在公共可写文件夹中放置的符号链接,不予跟随";
        default:
            return SystemError(systemError);
    }
}

}  // namespace

Result FileReadFailure(int systemError) {
    if (systemError == EACCES || systemError == EPERM)
        return Result::Failure(Status::kDenied, "没有读取权限");
    return Result::Failure(StatusOf(systemError), SystemError(systemError));
}

Result FileWriteFailure(int systemError) {
    return Result::Failure(StatusOf(systemError), WriteErrorText(systemError));
}
