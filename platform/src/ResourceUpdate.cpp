// BeginUpdateResourceA/UpdateResourceA/EndUpdateResourceA: the pending
// resources of one program file, written all at once through a temporary file.
#include "platform/ResourceUpdate.h"

#include "platform/Errors.h"
#include "platform/FileBytes.h"
#include "platform/Files.h"
#include "platform/Module.h"
#include "platform/Text.h"

#include "PeImage.h"
#include "PeResourceWriter.h"

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The resources are the full set the file is to end up with, not a list of changes: they start as
// the file's own and are edited in memory.
struct ResourceUpdate {
    std::string file;
    std::vector<PeResource> resources;
};

struct PendingUpdates {
    static PendingUpdates& Instance() {
        static PendingUpdates updates;
        return updates;
    }
    std::mutex lock;
    // Holds each update from BeginUpdateResourceA until TakeUpdate removes it. Handles are looked
    // up here by address before they are followed.
    std::set<ResourceUpdate*> live;
};

// Takes the update out of the live set; null for a handle that is none.
std::unique_ptr<ResourceUpdate> TakeUpdate(HANDLE handle) {
    PendingUpdates& pending = PendingUpdates::Instance();
    std::lock_guard<std::mutex> guard(pending.lock);
    auto* update = static_cast<ResourceUpdate*>(handle);
    // Erasing by address decides ownership without reading through the handle. A second call with
    // the same handle finds nothing and returns null, so the update is freed once.
    if (pending.live.erase(update) == 0) return nullptr;
    return std::unique_ptr<ResourceUpdate>(update);
}

bool IsLive(HANDLE handle) {
    PendingUpdates& pending = PendingUpdates::Instance();
    std::lock_guard<std::mutex> guard(pending.lock);
    return pending.live.count(static_cast<ResourceUpdate*>(handle)) != 0;
}

bool ReadWholeFile(const std::string& native, std::vector<BYTE>& bytes) {
    const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return SetLastErrorForPath(native), false;
    struct stat facts;
    // Only a regular file is accepted, since st_size is used as the number of bytes to read.
    bool ok = fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode);
    if (ok) {
        bytes.resize(static_cast<size_t>(facts.st_size));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            // An early end of file counts as a failure just like an error, so a file that shrinks
            // during the read is not taken as complete. An empty file skips the loop and succeeds.
            ok = got > 0;
            done += ok ? static_cast<size_t>(got) : 0;
        }
    }
    close(fd);
    if (!ok) SetLastError(ERROR_READ_FAULT);
    return ok;
}

bool WriteAll(int fd, const std::vector<BYTE>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written <= 0) return false;
        done += static_cast<size_t>(written);
    }
    // Flushed before the caller renames the file, so that the target name does not come to stand
    // for data that has not reached the disk.
    return fsync(fd) == 0;
}

// Beside the target, with its permissions, then renamed over it.
bool ReplaceFileContents(const std::string& native, const std::vector<BYTE>& bytes) {
    struct stat facts;
    if (stat(native.c_str(), &facts) != 0) return SetLastErrorForPath(native), false;
    std::string temporary = native + ".XXXXXX";
    // The same directory means the same file system, which rename needs to swap the files in one
    // step.
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return SetLastErrorForPath(native), false;
    // mkostemp creates the file for its owner alone, so the target's mode is copied; the mask
    // drops the file type bits.
    const bool written = fchmod(fd, facts.st_mode & 07777) == 0 && WriteAll(fd, bytes);
    const bool closed = close(fd) == 0;
    // The descriptor is closed even after a failed write, and a failed close also prevents the
    // rename, leaving the target as it was.
    if (written && closed && rename(temporary.c_str(), native.c_str()) == 0) return true;
    unlink(temporary.c_str());
    SetLastError(ERROR_WRITE_FAULT);
    return false;
}

bool SameName(uint32_t id, const std::string& text, LPCSTR name) {
    // A number matches only an entry without text: 5 matches id 5 with empty text, but not an
    // entry named "5".
    if (IS_INTRESOURCE(name)) return text.empty() && id == static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(name));
    return !text.empty() && lstrcmpiA(text.c_str(), name) == 0;
}

void SetName(LPCSTR name, uint32_t& id, std::string& text) {
    // Only one of the two outputs is set. The other must already be 0 or empty, as in the
    // value-initialised PeResource that UpdateResourceA passes.
    if (IS_INTRESOURCE(name))
        id = static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(name));
    else
        text = name;
}

}  // namespace

HANDLE BeginUpdateResourceA(LPCSTR fileName, BOOL deleteExisting) {
    FileBytes file;
    if (fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!file.Open(fileName)) return nullptr;
    auto update = std::make_unique<ResourceUpdate>();
    PeImage image(file);
    const DWORD headers = image.ReadHeaders();
    const bool hasTree = headers == 0;
    // ERROR_RESOURCE_TYPE_NOT_FOUND means the file has no resource tree yet, so the update starts
    // with an empty list. Other header errors, or a tree that cannot be read, refuse the file.
    if ((!hasTree && headers != ERROR_RESOURCE_TYPE_NOT_FOUND) || (hasTree && !image.ReadResources(update->resources))) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    if (!ToNativePath(fileName, update->file)) return nullptr;
    if (deleteExisting) update->resources.clear();
    PendingUpdates& pending = PendingUpdates::Instance();
    std::lock_guard<std::mutex> guard(pending.lock);
    // Inserted before release(), so the unique_ptr still frees the update if the insertion throws.
    pending.live.insert(update.get());
    return update.release();
}

BOOL UpdateResourceA(HANDLE handle, LPCSTR type, LPCSTR name, WORD language, LPVOID data, DWORD size) {
    if (!IsLive(handle) || type == nullptr || name == nullptr || (data == nullptr && size != 0)) {
        SetLastError(IsLive(handle) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto* update = static_cast<ResourceUpdate*>(handle);
    auto same = [&](const PeResource& each) {
        return SameName(each.typeId, each.typeName, type) && SameName(each.nameId, each.nameText, name) &&
               each.language == language;
    };
    // The old entry goes first, so a replacement is a removal followed by an append, and type,
    // name and language stay unique among added entries.
    std::erase_if(update->resources, same);
    // Null data with size 0 is a deletion, which succeeds even if nothing matched. Non-null data
    // with size 0 stores an empty resource instead.
    if (data == nullptr) return TRUE;
    PeResource resource{};
    SetName(type, resource.typeId, resource.typeName);
    SetName(name, resource.nameId, resource.nameText);
    resource.language = language;
    const auto* bytes = static_cast<const BYTE*>(data);
    resource.data.assign(bytes, bytes + size);
    update->resources.push_back(std::move(resource));
    return TRUE;
}

BOOL EndUpdateResourceA(HANDLE handle, BOOL discard) {
    // Ownership is taken before anything can fail, so the handle is finished on every path, and a
    // failed write cannot be retried with it.
    std::unique_ptr<ResourceUpdate> update = TakeUpdate(handle);
    if (!update) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (discard) return TRUE;
    std::vector<BYTE> image;
    // The bytes are read afresh, so they are the file's present contents, while the resource list
    // dates from BeginUpdateResourceA and the edits since.
    if (!ReadWholeFile(update->file, image)) return FALSE;
    const DWORD result = ReplaceResourceSection(image, update->resources);
    if (result != 0) {
        SetLastError(result);
        return FALSE;
    }
    return ReplaceFileContents(update->file, image) ? TRUE : FALSE;
}
