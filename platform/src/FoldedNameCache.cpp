#include "FoldedNameCache.h"

#include "platform/TextFolding.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

constexpr size_t kFolders = 16;

// How long after a folder's last change a listing of it is trusted, for a
// folder checked by change time: the file system stamps changes with a
// coarse clock, so a change made in the same tick as the listing would leave
// the change time as it was.
constexpr int64_t kTrustAfterNanoseconds = 50'000'000;

constexpr uint32_t kWatchedChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

bool SameTime(const timespec& first, const timespec& second) {
    return first.tv_sec == second.tv_sec && first.tv_nsec == second.tv_nsec;
}

int64_t Nanoseconds(const timespec& time) { return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

// File systems whose every change, by whichever process, is reported to a
// watch. A network file system reports only this machine's changes.
bool ReportsEveryChange(int descriptor) {
    struct statfs system;
    if (fstatfs(descriptor, &system) != 0)
        return false;
    static constexpr decltype(system.f_type) local[] = {
        EXT4_SUPER_MAGIC, TMPFS_MAGIC,      BTRFS_SUPER_MAGIC, XFS_SUPER_MAGIC,     F2FS_SUPER_MAGIC,
        RAMFS_MAGIC,      MSDOS_SUPER_MAGIC, EXFAT_SUPER_MAGIC, OVERLAYFS_SUPER_MAGIC, NILFS_SUPER_MAGIC,
        REISERFS_SUPER_MAGIC, UDF_SUPER_MAGIC, 0x3153464a /* jfs */, 0xca451a4e /* bcachefs */,
        0x2fc12fc1 /* zfs */, 0x7366746e /* ntfs3 */};
    return std::find(std::begin(local), std::end(local), system.f_type) != std::end(local);
}

void AddName(std::unordered_multimap<std::string, std::string>& names, std::string name) {
    std::string folded = FoldedText(name.c_str());
    auto [first, last] = names.equal_range(folded);
    if (std::none_of(first, last, [&](const auto& entry) { return entry.second == name; }))
        names.emplace(std::move(folded), std::move(name));
}

void RemoveName(std::unordered_multimap<std::string, std::string>& names, const std::string& name) {
    auto [first, last] = names.equal_range(FoldedText(name.c_str()));
    const auto found = std::find_if(first, last, [&](const auto& entry) { return entry.second == name; });
    if (found != last)
        names.erase(found);
}

}  // namespace

FoldedNameCache& FoldedNameCache::Shared() {
    // Never destroyed: a thread still ending at exit may look a name up.
    static FoldedNameCache& cache = *new FoldedNameCache;
    // No fork finds the cache half changed; the child starts afresh.
    static const int registered = pthread_atfork([] { cache.m_mutex.lock(); }, [] { cache.m_mutex.unlock(); },
                                                 [] {
                                                     cache.ForgetParent();
                                                     cache.m_mutex.unlock();
                                                 });
    (void)registered;
    return cache;
}

std::string FoldedNameCache::Find(const std::string& folder, const struct stat& facts, const std::string& unit) {
    std::lock_guard lock(m_mutex);
    const Names* names = Current(folder, facts);
    if (names == nullptr)
        return {};
    auto [first, last] = names->equal_range(FoldedText(unit.c_str()));
    return first != last && std::next(first) == last ? first->second : std::string();
}

bool FoldedNameCache::Holds(const std::string& folder, const struct stat& facts, const std::string& unit) {
    std::lock_guard lock(m_mutex);
    const Names* names = Current(folder, facts);
    return names != nullptr && names->count(FoldedText(unit.c_str())) != 0;
}

bool FoldedNameCache::Trusted(const Folder& folder, const struct stat& facts) const {
    if (folder.device != facts.st_dev || folder.inode != facts.st_ino)
        return false;
    return folder.watch >= 0 || (SameTime(folder.changed, facts.st_ctim) &&
                                 Nanoseconds(folder.read) - Nanoseconds(folder.changed) > kTrustAfterNanoseconds);
}

// The folder's names, read again unless the kept ones are still current;
// null when the folder cannot be read.
const FoldedNameCache::Names* FoldedNameCache::Current(const std::string& path, const struct stat& facts) {
    Start();
    ApplyChanges();
    auto kept = std::find_if(m_folders.begin(), m_folders.end(), [&](const Folder& folder) { return folder.path == path; });
    if (kept != m_folders.end() && Trusted(*kept, facts)) {
        m_folders.splice(m_folders.begin(), m_folders, kept);
        return &m_folders.front().names;
    }
    if (kept != m_folders.end())
        Forget(kept);
    if (m_folders.size() == kFolders)
        Forget(std::prev(m_folders.end()));
    Folder folder{path, facts.st_dev, facts.st_ino, -1, facts.st_ctim, {}, {}};
    if (!Read(path, folder))
        return nullptr;
    m_folders.push_front(std::move(folder));
    return &m_folders.front().names;
}

// Lists the folder, watched from before the listing so that no change falls
// between the two.
bool FoldedNameCache::Read(const std::string& path, Folder& folder) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat opened;
    if (fstat(descriptor, &opened) == 0 && opened.st_dev == folder.device && opened.st_ino == folder.inode)
        StartWatching(descriptor, folder);
    clock_gettime(CLOCK_REALTIME, &folder.read);
    DIR* entries = fdopendir(descriptor);
    if (!entries) {
        close(descriptor);
        return false;
    }
    while (const dirent* entry = readdir(entries))
        AddName(folder.names, entry->d_name);
    closedir(entries);
    return true;
}

// The watch is put on the folder open at descriptor, never on whatever its
// path names by now.
void FoldedNameCache::StartWatching(int descriptor, Folder& folder) {
    if (m_changes < 0 || !ReportsEveryChange(descriptor))
        return;
    const std::string opened = "/proc/self/fd/" + std::to_string(descriptor);
    folder.watch = inotify_add_watch(m_changes, opened.c_str(), kWatchedChanges);
}

// A watch goes when no kept folder shares it (two paths may reach one folder).
void FoldedNameCache::Forget(std::list<Folder>::iterator folder) {
    const int watch = folder->watch;
    m_folders.erase(folder);
    if (watch >= 0 && std::none_of(m_folders.begin(), m_folders.end(),
                                   [&](const Folder& other) { return other.watch == watch; }))
        inotify_rm_watch(m_changes, watch);
}

void FoldedNameCache::ForgetWatched() {
    for (auto folder = m_folders.begin(); folder != m_folders.end();) {
        const auto next = std::next(folder);
        if (folder->watch >= 0)
            Forget(folder);
        folder = next;
    }
}

// Applies the changes reported since the last lookup, in their order: a
// listing taken after the watch began already holds the earlier ones, which
// then change nothing.
void FoldedNameCache::ApplyChanges() {
    if (m_changes < 0)
        return;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = read(m_changes, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            Apply(event.wd, event.mask, event.len != 0 ? buffer + at + sizeof event : "");
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
}

void FoldedNameCache::Apply(int watch, uint32_t mask, const char* name) {
    if (mask & IN_Q_OVERFLOW) {
        ForgetWatched();  // changes were lost
        return;
    }
    for (auto folder = m_folders.begin(); folder != m_folders.end();) {
        const auto next = std::next(folder);
        if (folder->watch == watch) {
            if (mask & IN_IGNORED)
                m_folders.erase(folder);  // the watch ended with its folder
            else if (mask & (IN_CREATE | IN_MOVED_TO))
                AddName(folder->names, name);
            else if (mask & (IN_DELETE | IN_MOVED_FROM))
                RemoveName(folder->names, name);
        }
        folder = next;
    }
}

// The watches belong to the process that made them: a child forgets the
// names and its copy of the parent's descriptor, and starts its own.
void FoldedNameCache::ForgetParent() {
    m_folders.clear();
    if (m_changes >= 0)
        close(m_changes);
    m_changes = -1;
    m_started = false;
}

void FoldedNameCache::Start() {
    if (m_started)
        return;
    m_started = true;
    m_changes = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}
