#include "HandleTable.h"

#include "platform/Errors.h"
#include "platform/Handles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace {

// Positive ints, so a handle survives a trip through an int; apart from the
// find handles (0xF1D00000 + 4n).
constexpr uintptr_t firstHandle = 0x10000;
constexpr uintptr_t handleCount = 0x10000000;

bool Conflicts(DWORD access, DWORD shareMode, const FileObject& other) {
    auto notShared = [](DWORD wanted, DWORD right, DWORD share, DWORD sharedBy) {
        return (wanted & right) && !(sharedBy & share);
    };
    return notShared(access, GENERIC_READ, FILE_SHARE_READ, other.shareMode) ||
           notShared(access, GENERIC_WRITE, FILE_SHARE_WRITE, other.shareMode) ||
           notShared(access, DELETE, FILE_SHARE_DELETE, other.shareMode) ||
           notShared(other.access, GENERIC_READ, FILE_SHARE_READ, shareMode) ||
           notShared(other.access, GENERIC_WRITE, FILE_SHARE_WRITE, shareMode);
}

class HandleTable {
public:
    HANDLE AddFile(std::shared_ptr<FileObject> file) {
        std::lock_guard lock(mutex_);
        if (!SharingAllowsLocked(file->identity, file->access, file->shareMode))
            return INVALID_HANDLE_VALUE;
        return AddLocked(std::move(file));
    }
    template <typename Object>
    HANDLE Add(std::shared_ptr<Object> object) {
        std::lock_guard lock(mutex_);
        return AddLocked(std::move(object));
    }
    template <typename Object>
    std::shared_ptr<Object> Find(HANDLE handle) {
        std::lock_guard lock(mutex_);
        auto found = objects_.find(reinterpret_cast<uintptr_t>(handle));
        if (found != objects_.end())
            if (auto* object = std::get_if<std::shared_ptr<Object>>(&found->second))
                return *object;
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    bool Remove(HANDLE handle) {
        KernelObject removed;  // released outside the lock
        std::lock_guard lock(mutex_);
        auto found = objects_.find(reinterpret_cast<uintptr_t>(handle));
        if (found == objects_.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        removed = std::move(found->second);
        objects_.erase(found);
        return true;
    }
    bool SharingAllows(const FileIdentity& identity, DWORD access, DWORD shareMode) {
        std::lock_guard lock(mutex_);
        return SharingAllowsLocked(identity, access, shareMode);
    }
    void CountMapping(const FileIdentity& identity, int change) {
        std::lock_guard lock(mutex_);
        if ((mappings_[identity] += change) == 0)
            mappings_.erase(identity);
    }
    bool IsMapped(const FileIdentity& identity) {
        std::lock_guard lock(mutex_);
        return mappings_.count(identity) != 0;
    }

private:
    struct IdentityOrder {
        bool operator()(const FileIdentity& a, const FileIdentity& b) const {
            return a.device != b.device ? a.device < b.device : a.inode < b.inode;
        }
    };

    bool SharingAllowsLocked(const FileIdentity& identity, DWORD access, DWORD shareMode) {
        for (const auto& [value, object] : objects_) {
            const auto* file = std::get_if<std::shared_ptr<FileObject>>(&object);
            if (file && (*file)->identity == identity && Conflicts(access, shareMode, **file)) {
                SetLastError(ERROR_SHARING_VIOLATION);
                return false;
            }
        }
        return true;
    }
    // The next free value after the last one given, wrapping inside the range.
    HANDLE AddLocked(KernelObject object) {
        uintptr_t value;
        do {
            value = firstHandle + 4 * next_;
            next_ = (next_ + 1) % handleCount;
        } while (objects_.count(value) != 0);
        objects_.emplace(value, std::move(object));
        return reinterpret_cast<HANDLE>(value);
    }

    std::mutex mutex_;
    std::map<uintptr_t, KernelObject> objects_;
    std::map<FileIdentity, int, IdentityOrder> mappings_;
    uintptr_t next_ = 0;
};

HandleTable& Handles() {
    // Never destroyed: a thread still ending while the process exits closes its handles here.
    static HandleTable* table = new HandleTable;
    return *table;
}

FileIdentity IdentityFromStatus(const struct stat& status) { return FileIdentity{status.st_dev, status.st_ino}; }

}  // namespace

bool IdentityOf(int fd, FileIdentity& identity) {
    struct stat status;
    if (fstat(fd, &status) != 0)
        return false;
    identity = IdentityFromStatus(status);
    return true;
}

bool IdentityOfPath(const std::string& native, FileIdentity& identity) {
    struct stat status;
    if (lstat(native.c_str(), &status) != 0)
        return false;
    identity = IdentityFromStatus(status);
    return true;
}

FileObject::FileObject(int descriptor, FileIdentity id, DWORD accessWanted, DWORD share, std::string path,
                       bool removeOnClose)
    : fd(descriptor), identity(id), access(accessWanted), shareMode(share), native(std::move(path)),
      deleteOnClose(removeOnClose) {}

FileObject::~FileObject() {
    FileIdentity current;
    if (deleteOnClose && IdentityOfPath(native, current) && current == identity)
        unlink(native.c_str());
    close(fd);
}

bool FileObject::CanRead() const { return access & GENERIC_READ; }
bool FileObject::CanWrite() const { return access & GENERIC_WRITE; }

MappingObject::MappingObject(int descriptor, FileIdentity id, uint64_t bytes, bool canWrite)
    : fd(descriptor), identity(id), size(bytes), writable(canWrite) {
    Handles().CountMapping(identity, 1);
}

MappingObject::~MappingObject() {
    Handles().CountMapping(identity, -1);
    close(fd);
}

HANDLE AddFileHandle(std::shared_ptr<FileObject> file) { return Handles().AddFile(std::move(file)); }
HANDLE AddMappingHandle(std::shared_ptr<MappingObject> mapping) { return Handles().Add(std::move(mapping)); }
HANDLE AddProcessHandle(std::shared_ptr<ProcessObject> process) { return Handles().Add(std::move(process)); }
HANDLE AddSignalHandle(std::shared_ptr<SignalObject> signal) { return Handles().Add(std::move(signal)); }
std::shared_ptr<FileObject> FindFileHandle(HANDLE handle) { return Handles().Find<FileObject>(handle); }
std::shared_ptr<MappingObject> FindMappingHandle(HANDLE handle) { return Handles().Find<MappingObject>(handle); }
std::shared_ptr<ProcessObject> FindProcessHandle(HANDLE handle) { return Handles().Find<ProcessObject>(handle); }
std::shared_ptr<SignalObject> FindSignalHandle(HANDLE handle) { return Handles().Find<SignalObject>(handle); }
bool RemoveHandle(HANDLE handle) { return Handles().Remove(handle); }

bool SharingAllows(const FileIdentity& identity, DWORD access, DWORD shareMode) {
    return Handles().SharingAllows(identity, access, shareMode);
}

bool IsFileMapped(const FileIdentity& identity) { return Handles().IsMapped(identity); }
