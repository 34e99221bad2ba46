#include "storage/Utility.h"

#include "platform/Errors.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file services below speak to the C library directly; a handle carries the
// descriptor, so INVALID_HANDLE_VALUE is the descriptor -1.
constexpr DWORD kAttributeReadOnly = 0x01;
constexpr DWORD kAttributeDirectory = 0x10;
constexpr DWORD kAttributeArchive = 0x20;

HANDLE HandleOf(int descriptor) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(descriptor)); }
int DescriptorOf(HANDLE handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle)); }

// Every failing call leaves its reason as the thread's last error.
int Failed(int result, DWORD whenExists = ERROR_FILE_EXISTS) {
    SetLastErrorFromErrno(whenExists);
    return result;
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
    const OpenMode open = OpenModeOf(mode);
    if (open.deleteFirst)
        unlink(path);
    const int descriptor = ::open(path, open.flags | O_CLOEXEC, 0666);
    return descriptor < 0 ? HandleOf(Failed(-1)) : HandleOf(descriptor);
}

int FileClose(HANDLE handle) { return close(DescriptorOf(handle)) == 0 ? 0 : Failed(-1); }

int FileDelete(LPCSTR path) { return unlink(path) == 0 ? 0 : Failed(-1); }

// A move never replaces an existing file.
int FileMove(LPCSTR from, LPCSTR to) {
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0 ? 0 : Failed(-1, ERROR_ALREADY_EXISTS);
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
    struct stat facts {};
    if (stat(WithoutTrailingBackslash(path).c_str(), &facts) != 0)
        return static_cast<DWORD>(Failed(0));
    DWORD attributes = S_ISDIR(facts.st_mode) ? kAttributeDirectory : kAttributeArchive;
    if (!(facts.st_mode & S_IWUSR))
        attributes |= kAttributeReadOnly;
    return attributes;
}

BOOL FileSetAttributes(LPCSTR path, DWORD attributes) {
    const std::string target = WithoutTrailingBackslash(path);
    struct stat facts {};
    if (stat(target.c_str(), &facts) != 0)
        return Failed(FALSE);
    const mode_t writable = (attributes & kAttributeReadOnly) ? facts.st_mode & ~S_IWUSR : facts.st_mode | S_IWUSR;
    return chmod(target.c_str(), writable & 07777) == 0 ? TRUE : Failed(FALSE);
}

// Files carry no version resource here, so the answer tells only whether the
// file is there.
int FileGetVersion(LPCSTR path, DWORD* mostSignificant, DWORD* leastSignificant) {
    if (!path || !*path || !mostSignificant || !leastSignificant)
        return -1;
    const HANDLE handle = FileOpenMode(path, 2);
    if (handle == INVALID_HANDLE_VALUE)
        return -2;
    FileClose(handle);
    return -8;
}
