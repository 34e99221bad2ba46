#include "storage/Utility.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Version.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Paths in either form are translated as the platform's file functions do; the
// calls on the file itself go to the C library directly, and a handle carries
// the descriptor, so INVALID_HANDLE_VALUE is the descriptor -1.

HANDLE HandleOf(int descriptor) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(descriptor)); }
int DescriptorOf(HANDLE handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle)); }

// Every failing call leaves its reason as the thread's last error.
int Failed(int result) {
    SetLastErrorFromErrno();
    return result;
}

int FailedOn(const std::string& native, int result, DWORD whenExists = ERROR_FILE_EXISTS) {
    SetLastErrorForPath(native, whenExists);
    return result;
}

// Empty when the path names nothing reachable; the last error tells why.
std::string NativeOf(LPCSTR path) {
    std::string native;
    return path && ToNativePath(path, native) ? native : std::string();
}

struct OpenMode {
    int flags;
    bool deleteFirst;
};

OpenMode OpenModeOf(int mode) {
    switch (mode) {
    case 1: return {O_RDWR | O_CREAT, true};
    case 2:
    case 64: return {O_RDONLY, false};
    case 17: return {O_WRONLY, false};
    case 66: return {O_RDWR, false};
    case 4129: return {O_WRONLY | O_CREAT | O_TRUNC, false};
    case 4162: return {O_RDWR | O_CREAT | O_TRUNC, false};
    default: return {O_RDWR, false};
    }
}

bool SeekTo(int descriptor, DWORD position) { return lseek(descriptor, position, SEEK_SET) != -1; }

std::string WithoutTrailingBackslash(LPCSTR path) {
    std::string copy = path;
    PathStripTrailingBackslash(copy.data());
    return copy.c_str();
}

}  // namespace

HANDLE FileOpenMode(LPCSTR path, int mode) {
    const std::string native = NativeOf(path);
    if (native.empty())
        return INVALID_HANDLE_VALUE;
    const OpenMode open = OpenModeOf(mode);
    if (open.deleteFirst)
        unlink(native.c_str());
    const int descriptor = ::open(native.c_str(), open.flags | O_CLOEXEC, 0666);
    return HandleOf(descriptor < 0 ? FailedOn(native, -1) : descriptor);
}

int FileClose(HANDLE handle) { return close(DescriptorOf(handle)) == 0 ? 0 : Failed(-1); }

int FileDelete(LPCSTR path) {
    const std::string native = NativeOf(path);
    if (native.empty())
        return -1;
    return unlink(native.c_str()) == 0 ? 0 : FailedOn(native, -1);
}

// A move never replaces an existing file.
int FileMove(LPCSTR from, LPCSTR to) {
    const std::string source = NativeOf(from), target = NativeOf(to);
    if (source.empty() || target.empty())
        return -1;
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    return FailedOn(source, -1, ERROR_ALREADY_EXISTS);
}

DWORD FileGetSize(HANDLE handle) {
    struct stat facts {};
    if (fstat(DescriptorOf(handle), &facts) != 0)
        return static_cast<DWORD>(Failed(0));
    return static_cast<DWORD>(facts.st_size);
}

DWORD FileSeekTruncate(HANDLE handle, DWORD position) {
    const int descriptor = DescriptorOf(handle);
    if (!SeekTo(descriptor, position) || ftruncate(descriptor, position) != 0)
        return static_cast<DWORD>(Failed(0));
    return position;
}

DWORD FileSeek(HANDLE handle, DWORD* position) {
    if (!SeekTo(DescriptorOf(handle), *position))
        *position = static_cast<DWORD>(Failed(-1));
    return *position;
}

DWORD FileTell(HANDLE handle, DWORD* position) {
    const off_t current = lseek(DescriptorOf(handle), 0, SEEK_CUR);
    *position = current < 0 ? static_cast<DWORD>(Failed(-1)) : static_cast<DWORD>(current);
    return *position;
}

LONG FileReadBlock(HANDLE handle, void* buffer, DWORD* count) {
    const ssize_t done = read(DescriptorOf(handle), buffer, *count);
    if (done < 0)
        return Failed(-1);
    *count = static_cast<DWORD>(done);
    return static_cast<LONG>(done);
}

LONG FileWriteBlock(HANDLE handle, const void* buffer, DWORD* count) {
    const ssize_t done = write(DescriptorOf(handle), buffer, *count);
    if (done < 0)
        return Failed(-1);
    *count = static_cast<DWORD>(done);
    return static_cast<LONG>(done);
}

int FileReadByte(HANDLE handle) {
    unsigned char byte = 0;
    DWORD count = 1;
    return FileReadBlock(handle, &byte, &count) == 1 ? byte : -1;
}

int FileWriteByte(int value, HANDLE handle) {
    const unsigned char byte = static_cast<unsigned char>(value);
    DWORD count = 1;
    return FileWriteBlock(handle, &byte, &count) == 1 ? byte : -1;
}

DWORD FileGetAttributes(LPCSTR path) {
    const DWORD attributes = GetFileAttributesA(WithoutTrailingBackslash(path).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes;
}

BOOL FileSetAttributes(LPCSTR path, DWORD attributes) {
    const std::string native = NativeOf(WithoutTrailingBackslash(path).c_str());
    struct stat facts {};
    if (native.empty())
        return FALSE;
    if (stat(native.c_str(), &facts) != 0)
        return FailedOn(native, FALSE);
    const mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? facts.st_mode & ~S_IWUSR : facts.st_mode | S_IWUSR;
    return chmod(native.c_str(), mode & 07777) == 0 ? TRUE : FailedOn(native, FALSE);
}

// The version block comes from PoolAlloc's global memory (POOL_GLOBAL). Without
// identifier POOL_GLOBAL. Without a version resource, -2 tells a file that
// cannot be opened from one that has none (-8).
int FileGetVersion(LPCSTR path, DWORD* mostSignificant, DWORD* leastSignificant) {
    if (!path || !*path || !mostSignificant || !leastSignificant)
        return -1;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) {
        const HANDLE file = FileOpenMode(path, 2);
        if (file == INVALID_HANDLE_VALUE)
            return -2;
        FileClose(file);
        return -8;
    }
    void* block = PoolAlloc(POOL_GLOBAL, size);
    if (!block)
        return -1;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    const bool read = GetFileVersionInfoA(path, handle, size, block) &&
                      VerQueryValueA(block, "\\", reinterpret_cast<LPVOID*>(&fixed), &length) &&
                      length >= sizeof(VS_FIXEDFILEINFO);
    if (read) {
        *mostSignificant = fixed->dwFileVersionMS;
        *leastSignificant = fixed->dwFileVersionLS;
    }
    PoolFree(POOL_GLOBAL, block);
    return read ? 0 : -1;
}
