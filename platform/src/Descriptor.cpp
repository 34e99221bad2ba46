#include "Descriptor.h"

#include <unistd.h>

#include <cerrno>

Descriptor::~Descriptor() {
    if (fd_ >= 0)
        close(fd_);
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            errno = put == 0 ? ENOSPC : errno;
            return false;
        }
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}
