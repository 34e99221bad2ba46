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
