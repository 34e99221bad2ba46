// File mappings and their views: mmap of a descriptor the mapping owns.
#include "platform/Handles.h"

#include "HandleTable.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>

namespace {

struct View {
    size_t length;
    std::shared_ptr<MappingObject> mapping;  // the mapping lives while a view does
};

class ViewTable {
public:
    void Add(void* address, View view) {
        std::lock_guard lock(mutex_);
        views_.emplace(reinterpret_cast<uintptr_t>(address), std::move(view));
    }
    // The view that starts at address, taken out of the table.
    bool Take(const void* address, View& view) {
        std::lock_guard lock(mutex_);
        auto found = views_.find(reinterpret_cast<uintptr_t>(address));
        if (found == views_.end())
            return false;
        view = std::move(found->second);
        views_.erase(found);
        return true;
    }
    // The start and length of the view that holds address.
    bool Containing(const void* address, uintptr_t& start, size_t& length) {
        std::lock_guard lock(mutex_);
        auto value = reinterpret_cast<uintptr_t>(address);
        auto found = views_.upper_bound(value);
        if (found == views_.begin())
            return false;
        --found;
        if (value >= found->first + found->second.length)
            return false;
        start = found->first;
        length = found->second.length;
        return true;
    }

private:
    std::mutex mutex_;
    std::map<uintptr_t, View> views_;
};

ViewTable& Views() {
    static ViewTable table;
    return table;
}

template <typename Result>
Result Fail(DWORD code) {
    SetLastError(code);
    return Result{};
}

bool ProtectionAllowed(DWORD protect, const FileObject& file) {
    if (protect == PAGE_READWRITE)
        return file.CanRead() && file.CanWrite();
    return file.CanRead();
}

// Grows the file with allocated blocks, so a full disk shows here and not as a
// fault when the view is written.
DWORD GrowFile(int fd, uint64_t from, uint64_t to) {
    int result = posix_fallocate(fd, static_cast<off_t>(from), static_cast<off_t>(to - from));
    if (result == EOPNOTSUPP || result == EINVAL)
        result = ftruncate(fd, static_cast<off_t>(to)) == 0 ? 0 : errno;
    return ErrorFromErrno(result);
}

}  // namespace

HANDLE CreateFileMappingA(HANDLE handle, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                          LPCSTR name) {
    if (name || (protect != PAGE_READONLY && protect != PAGE_READWRITE && protect != PAGE_WRITECOPY))
        return Fail<HANDLE>(ERROR_INVALID_PARAMETER);
    std::shared_ptr<FileObject> file = FindFileHandle(handle);
    if (!file)
        return nullptr;
    if (!ProtectionAllowed(protect, *file))
        return Fail<HANDLE>(ERROR_ACCESS_DENIED);
    struct stat status;
    if (fstat(file->fd, &status) != 0)
        return Fail<HANDLE>(ErrorFromErrno(errno));
    uint64_t fileSize = static_cast<uint64_t>(status.st_size);
    uint64_t size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
    if (size == 0 && fileSize == 0)
        return Fail<HANDLE>(ERROR_FILE_INVALID);
    if (size == 0)
        size = fileSize;
    if (size > fileSize && protect != PAGE_READWRITE)
        return Fail<HANDLE>(ERROR_NOT_ENOUGH_MEMORY);
    if (size > fileSize)
        if (DWORD failure = GrowFile(file->fd, fileSize, size))
            return Fail<HANDLE>(failure);
    int fd = fcntl(file->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return Fail<HANDLE>(ErrorFromErrno(errno));
    SetLastError(ERROR_SUCCESS);
    return AddMappingHandle(std::make_shared<MappingObject>(fd, file->identity, size, protect == PAGE_READWRITE));
}

LPVOID MapViewOfFile(HANDLE handle, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
    std::shared_ptr<MappingObject> mapping = FindMappingHandle(handle);
    if (!mapping)
        return nullptr;
    uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
    if (offset % MAPPING_ALLOCATION_GRANULARITY != 0)
        return Fail<LPVOID>(ERROR_MAPPED_ALIGNMENT);
    if (offset >= mapping->size || bytes > mapping->size - offset)
        return Fail<LPVOID>(ERROR_ACCESS_DENIED);
    if (bytes == 0)
        bytes = static_cast<SIZE_T>(mapping->size - offset);
    bool write = access & FILE_MAP_WRITE;
    bool copy = !write && (access & FILE_MAP_COPY);
    if (write && !mapping->writable)
        return Fail<LPVOID>(ERROR_ACCESS_DENIED);
    int protection = write || copy ? PROT_READ | PROT_WRITE : PROT_READ;
    void* address = mmap(nullptr, bytes, protection, copy ? MAP_PRIVATE : MAP_SHARED, mapping->fd,
                         static_cast<off_t>(offset));
    if (address == MAP_FAILED)
        return Fail<LPVOID>(ErrorFromErrno(errno));
    Views().Add(address, View{bytes, std::move(mapping)});
    return address;
}

BOOL UnmapViewOfFile(LPCVOID address) {
    View view;
    if (!Views().Take(address, view))
        return Fail<BOOL>(ERROR_INVALID_ADDRESS);
    munmap(const_cast<void*>(address), view.length);
    return TRUE;
}

BOOL FlushViewOfFile(LPCVOID address, SIZE_T bytes) {
    uintptr_t start = 0;
    size_t length = 0;
    if (!Views().Containing(address, start, length))
        return Fail<BOOL>(ERROR_INVALID_ADDRESS);
    auto from = reinterpret_cast<uintptr_t>(address);
    uintptr_t end = start + length;
    if (bytes != 0 && bytes < end - from)
        end = from + bytes;
    uintptr_t pageStart = from - (from - start) % static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    if (msync(reinterpret_cast<void*>(pageStart), end - pageStart, MS_SYNC) != 0)
        return Fail<BOOL>(ErrorFromErrno(errno));
    return TRUE;
}
