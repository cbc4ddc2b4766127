#include "device/FileProblem.h"

#include <errno.h>
#include <string.h>

#include "device/Settings.h"

std::string DescribeReadError(const IniReadError& error) {
    switch (error.kind) {
        case IniReadError::Kind::kFolder:
            return "它是一个文件夹";
        case IniReadError::Kind::kNotAFile:
            return "它不是普通文件";
        case IniReadError::Kind::kTooLarge:
            return "文件过大,不是配置文件";
        case IniReadError::Kind::kSystem:
            break;
    }
    if (error.systemError == EACCES || error.systemError == EPERM) return "没有读取权限";
    return std::string("系统错误:") + strerror(error.systemError);
}

std::string DescribeWriteError(int systemError) {
    switch (systemError) {
        case EACCES:
        case EPERM:
            return "没有写入权限";
        case EROFS:
            return "文件系统只读";
#ifdef EDQUOT  // Windows has no disk quotas in errno
        case EDQUOT:
#endif
        case ENOSPC:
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
            return std::string("系统错误:") + strerror(systemError);
    }
}

std::string SettingsFileProblem() {
    const std::string path = SettingsFilePath();
    IniFile file;
    IniReadError error;
    if (LoadIniFile(path, file, &error) != IniLoad::kFailed) return {};
    return "无法读取配置文件" + path + "," + DescribeReadError(error);
}
