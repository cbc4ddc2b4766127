/*
 * Turns the errno of a failed file read or write into a Result: a status that sorts permission,
 * missing-path and other failures, and a message in words for the log.
 */
#include "platform/FileError.h"

#include <errno.h>
#include <string.h>

#include <string>

#include "platform/Texts.h"

namespace {

// EROFS counts as denied, alongside the permission errors; any value not listed, ENOSPC among
// them, falls to kFailed.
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
    return Text(TextId::kSystemError, {strerror(systemError)});
}

// Gives common write errors a text of their own; any other value keeps the system's strerror
// wording through SystemError.
std::string WriteErrorText(int systemError) {
    switch (systemError) {
        case EACCES:
        case EPERM:
            return Text(TextId::kNoWritePermission);
        case EROFS:
            return Text(TextId::kReadOnlyFileSystem);
        case ENOSPC:
#ifdef EDQUOT  // Windows has no disk quotas in errno
        case EDQUOT:
#endif
            return Text(TextId::kDiskFull);
        case EFBIG:
            return Text(TextId::kFileTooLarge);
        case EISDIR:
            return Text(TextId::kIsAFolder);
        case ENOENT:
        case ENOTDIR:
            return Text(TextId::kFolderMissing);
        case EILSEQ:
            return Text(TextId::kNotEncodable);
        case ELOOP:
            return Text(TextId::kPlantedSymlink);
        default:
            return SystemError(systemError);
    }
}

}  // namespace

// Only the permission errors get a read-specific text; every other value takes its status from
// StatusOf and the strerror text, so EROFS on a read is kDenied with the system's wording.
Result FileReadFailure(int systemError) {
    if (systemError == EACCES || systemError == EPERM)
        return Result::Failure(Status::kDenied, Text(TextId::kNoReadPermission));
    return Result::Failure(StatusOf(systemError), SystemError(systemError));
}

Result FileWriteFailure(int systemError) {
    return Result::Failure(StatusOf(systemError), WriteErrorText(systemError));
}
