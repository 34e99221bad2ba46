// The folded names of the folders searched last, so that case-blind lookups
// in a large folder cost no read of the whole folder.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

// A folder on a local file system is watched (inotify), and every change of
// it, this process's own and any other's, is applied to its names as it is
// reported. A folder that cannot be watched is checked against its change
// time instead, and read again whenever that moved.
class FoldedNameCache {
public:
    static FoldedNameCache& Shared();

    FoldedNameCache() = default;
    FoldedNameCache(const FoldedNameCache&) = delete;
    FoldedNameCache& operator=(const FoldedNameCache&) = delete;

    // The one entry of folder that equals unit without case, or empty (none,
    // or names differing by case alone). facts are the folder's own
    // (followed through a link).
    std::string Find(const std::string& folder, const struct stat& facts, const std::string& unit);
    // True when some entry of folder equals unit without case.
    bool Holds(const std::string& folder, const struct stat& facts, const std::string& unit);

private:
    // Folded name to the names that fold to it.
    using Names = std::unordered_multimap<std::string, std::string>;

    struct Folder {
        std::string path;
        dev_t device;
        ino_t inode;
        int watch;  // -1 when checked by change time
        timespec changed;
        timespec read;
        Names names;
    };

    bool Trusted(const Folder& folder, const struct stat& facts) const;
    const Names* Current(const std::string& path, const struct stat& facts);
    bool Read(const std::string& path, Folder& folder);
    void StartWatching(int descriptor, Folder& folder);
    void Forget(std::list<Folder>::iterator folder);
    void ForgetWatched();
    void ApplyChanges();
    void Apply(int watch, uint32_t mask, const char* name);
    void Start();
    void ForgetParent();

    std::mutex m_mutex;
    std::list<Folder> m_folders;
    int m_changes = -1;  // the inotify descriptor
    bool m_started = false;
};

#pragma GCC visibility pop
