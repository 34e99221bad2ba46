// A file descriptor of the system, closed when it goes out of scope, and
// whole writes through one.
#pragma once

#include <cstddef>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }

private:
    int fd_;
};

// Writes every byte, past interruptions and short writes; false with errno
// set (ENOSPC when nothing more could be written).
bool WriteAll(int fd, const char* data, size_t size);

#pragma GCC visibility pop
