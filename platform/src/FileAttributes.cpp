#include "FileAttributes.h"

#include "platform/Files.h"

#include <sys/stat.h>

DWORD AttributesOfMode(mode_t mode) {
    DWORD attributes = 0;
    if (S_ISDIR(mode))
        attributes = FILE_ATTRIBUTE_DIRECTORY;
    else if (S_ISREG(mode))
        attributes = FILE_ATTRIBUTE_ARCHIVE;
    if (!(mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

void FillHandleInformation(const struct stat& status, BY_HANDLE_FILE_INFORMATION& facts) {
    const auto device = static_cast<uint64_t>(status.st_dev);
    const auto inode = static_cast<uint64_t>(status.st_ino);
    const uint64_t size = S_ISREG(status.st_mode) ? static_cast<uint64_t>(status.st_size) : 0;
    facts.dwFileAttributes = AttributesOfMode(status.st_mode);
    facts.dwVolumeSerialNumber = static_cast<DWORD>(device ^ (device >> 32));
    facts.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    facts.nFileSizeLow = static_cast<DWORD>(size);
    facts.nNumberOfLinks = static_cast<DWORD>(status.st_nlink);
    facts.nFileIndexHigh = static_cast<DWORD>(inode >> 32);
    facts.nFileIndexLow = static_cast<DWORD>(inode);
}
