#include "platform/Errors.h"

#include <cerrno>
#include <cstring>

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;
thread_local int lastErrno = 0;

// The code ErrorFromErrno made last and its errno, until the next SetLastError.
struct Mapped {
    DWORD code = ERROR_SUCCESS;
    int errnoValue = 0;
};
thread_local Mapped justMapped;

DWORD CodeOfErrno(int errnoValue, DWORD whenExists) {
    switch (errnoValue) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST: return whenExists;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBUSY: return ERROR_BUSY;
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case ESPIPE: return ERROR_SEEK;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case ENXIO:
    case ENODEV: return ERROR_NOT_READY;
    case ENOSYS:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    case EINTR: return ERROR_OPERATION_ABORTED;
    case EFAULT: return ERROR_NOACCESS;
    case ERANGE: return ERROR_INSUFFICIENT_BUFFER;
    case EILSEQ: return ERROR_NO_UNICODE_TRANSLATION;
    default: return ERROR_GEN_FAILURE;
    }
}

}  // namespace

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD code) {
    if (justMapped.code == code && code != ERROR_SUCCESS)
        lastErrno = justMapped.errnoValue;
    else if (code != lastError || code == ERROR_SUCCESS)
        lastErrno = 0;
    justMapped = Mapped();
    lastError = code;
}

int GetLastErrno() { return lastErrno; }

void SetLastErrorWithErrno(DWORD code, int errnoValue) {
    justMapped = {code, errnoValue};
    SetLastError(code);
}

std::string LastErrorText() {
    if (lastErrno != 0) {
        char buffer[256];
        return strerror_r(lastErrno, buffer, sizeof buffer);
    }
    if (lastError == ERROR_SUCCESS)
        return std::string();
    const DWORD code = lastError;
    LPSTR text = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    std::string shown;
    if (FormatMessageA(flags, nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr) != 0) {
        shown = text;
        LocalFree(text);
    }
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
        shown.pop_back();
    SetLastError(code);
    return shown;
}

DWORD ErrorFromErrno(int errnoValue, DWORD whenExists) {
    const DWORD code = CodeOfErrno(errnoValue, whenExists);
    justMapped = {code, errnoValue};
    return code;
}

DWORD SetLastErrorFromErrno(DWORD whenExists) {
    DWORD code = ErrorFromErrno(errno, whenExists);
    SetLastError(code);
    return code;
}
