// The shell's file operation over lists of sources and folder trees.
#include "platform/ShellFileOperation.h"

#include "platform/Files.h"

#include "FileCopy.h"
#include "PathTranslation.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

struct Entry {
    std::string native;
    std::string name;
};

std::vector<std::string> SplitList(LPCSTR list) {
    std::vector<std::string> items;
    for (const char* p = list; p && *p; p += items.back().size() + 1)
        items.emplace_back(p);
    return items;
}

bool HasWildcards(const std::string& path) {
    return path.find_first_of("*?", path.find_last_of("\\/") + 1) != std::string::npos;
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string NameOf(const std::string& native) {
    std::string trimmed = native;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    return trimmed.substr(trimmed.find_last_of('/') + 1);
}

int ErrorOfPath(const std::string& native) { return static_cast<int>(SetLastErrorForPath(native)); }

// The entries a wildcard source matches.
int ExpandWildcards(const std::string& source, bool filesOnly, std::vector<Entry>& entries) {
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(source.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : static_cast<int>(GetLastError());
    std::string folderText = source.substr(0, source.find_last_of("\\/") + 1);
    std::string folder;
    ToNativePath(folderText.empty() ? "." : folderText.c_str(), folder);
    do {
        std::string name = data.cFileName;
        bool folderEntry = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (name != "." && name != ".." && !(filesOnly && folderEntry))
            entries.push_back(Entry{Join(folder, name), name});
    } while (FindNextFileA(search, &data));
    FindClose(search);
    return 0;
}

int ExpandSource(const std::string& source, bool filesOnly, std::vector<Entry>& entries) {
    if (HasWildcards(source))
        return ExpandWildcards(source, filesOnly, entries);
    std::string native;
    if (!ToNativePath(source.c_str(), native))
        return static_cast<int>(GetLastError());
    struct stat facts;
    if (lstat(native.c_str(), &facts) != 0)
        return ErrorOfPath(native);
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    entries.push_back(Entry{native, NameOf(native)});
    return 0;
}

bool IsInside(const std::string& path, const std::string& folder) {
    return path == folder || path.compare(0, folder.size() + 1, folder + "/") == 0;
}

class TreeOperation {
public:
    explicit TreeOperation(FILEOP_FLAGS flags) : flags_(flags) {}

    int Copy(const std::string& from, const std::string& to) const {
        struct stat facts;
        if (lstat(from.c_str(), &facts) != 0)
            return ErrorOfPath(from);
        if (S_ISLNK(facts.st_mode))
            return CopyLink(from, to);
        if (S_ISDIR(facts.st_mode))
            return CopyFolder(from, facts, to);
        if (S_ISREG(facts.st_mode))
            return CopyFile(from, facts, to);
        return 0;
    }

    int Delete(const std::string& native) const {
        struct stat facts;
        if (lstat(native.c_str(), &facts) != 0)
            return ErrorOfPath(native);
        if (S_ISDIR(facts.st_mode)) {
            if (int failure = ForEachEntry(native, [&](const std::string& name) { return Delete(Join(native, name)); }))
                return failure;
            return rmdir(native.c_str()) == 0 ? 0 : static_cast<int>(ErrorFromErrno(errno));
        }
        return unlink(native.c_str()) == 0 ? 0 : static_cast<int>(ErrorFromErrno(errno));
    }

    int Move(const std::string& from, const std::string& to) const {
        if (from == to)
            return DE_SAMEFILE;
        if (rename(from.c_str(), to.c_str()) == 0)
            return 0;
        if (int failure = Copy(from, to))
            return failure;
        return Delete(from);
    }

private:
    template <typename Action>
    static int ForEachEntry(const std::string& folder, Action action) {
        std::vector<std::string> names;
        if (!ReadFolderNames(folder, names))
            return static_cast<int>(ErrorFromErrno(errno));
        for (const std::string& name : names)
            if (name != "." && name != "..")
                if (int failure = action(name))
                    return failure;
        return 0;
    }

    // A replaced read-only file is made writable first: the confirmation is yes.
    static int ClearWay(const std::string& to, bool forFolder) {
        struct stat existing;
        if (lstat(to.c_str(), &existing) != 0)
            return 0;
        if (S_ISDIR(existing.st_mode))
            return forFolder ? 0 : DE_FILEDESTISFLD;
        if (forFolder)
            return DE_FLDDESTISFILE;
        if (S_ISLNK(existing.st_mode))
            return unlink(to.c_str()) == 0 ? 0 : static_cast<int>(ErrorFromErrno(errno));
        if (!(existing.st_mode & S_IWUSR))
            chmod(to.c_str(), existing.st_mode | S_IWUSR);
        return 0;
    }

    static int CopyLink(const std::string& from, const std::string& to) {
        if (int failure = ClearWay(to, false))
            return failure;
        return static_cast<int>(CopySymbolicLink(from, to));
    }

    static int CopyFile(const std::string& from, const struct stat& facts, const std::string& to) {
        struct stat existing;
        if (lstat(to.c_str(), &existing) == 0 && existing.st_dev == facts.st_dev && existing.st_ino == facts.st_ino)
            return DE_SAMEFILE;
        if (int failure = ClearWay(to, false))
            return failure;
        return static_cast<int>(CopyRegularFile(from, to, false));
    }

    // The folder's own permissions and times are set once its entries are in.
    int CopyFolder(const std::string& from, const struct stat& facts, const std::string& to) const {
        if (IsInside(to, from))
            return DE_DESTSUBTREE;
        if (int failure = ClearWay(to, true))
            return failure;
        if (mkdir(to.c_str(), 0700) != 0 && errno != EEXIST)
            return static_cast<int>(ErrorFromErrno(errno));
        if (!(flags_ & FOF_NORECURSION))
            if (int failure = ForEachEntry(from, [&](const std::string& name) { return Copy(Join(from, name), Join(to, name)); }))
                return failure;
        timespec times[2] = {facts.st_atim, facts.st_mtim};
        if (chmod(to.c_str(), facts.st_mode & 07777) != 0 || utimensat(AT_FDCWD, to.c_str(), times, 0) != 0)
            return static_cast<int>(ErrorFromErrno(errno));
        return 0;
    }

    FILEOP_FLAGS flags_;
};

// The target of each source entry, by the rules of pTo.
int PlanTargets(const SHFILEOPSTRUCTA& operation, const std::vector<std::string>& sources,
                const std::vector<Entry>& entries, std::vector<std::string>& targets) {
    std::vector<std::string> destinations = SplitList(operation.pTo);
    if (destinations.empty())
        return DE_INVALIDFILES;
    std::vector<std::string> natives(destinations.size());
    for (size_t i = 0; i < destinations.size(); ++i)
        if (!ToNativePath(destinations[i].c_str(), natives[i]))
            return static_cast<int>(GetLastError());
    if (operation.fFlags & FOF_MULTIDESTFILES && destinations.size() > 1) {
        if (destinations.size() != entries.size())
            return DE_MANYSRC1DEST;
        targets = natives;
        return 0;
    }
    std::string target = natives[0];
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();
    struct stat facts;
    bool isFolder = stat(target.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
    bool intoFolder = isFolder || sources.size() > 1 || HasWildcards(sources[0]);
    if ((operation.fFlags & FOF_MULTIDESTFILES) || !intoFolder) {
        if (entries.size() != 1)
            return DE_MANYSRC1DEST;
        targets.push_back(target);
        return 0;
    }
    if (!isFolder && !CreateDirectoryA(target.c_str(), nullptr))
        return static_cast<int>(GetLastError());
    for (const Entry& entry : entries)
        targets.push_back(Join(target, entry.name));
    return 0;
}

int Run(const SHFILEOPSTRUCTA& operation) {
    std::vector<std::string> sources = SplitList(operation.pFrom);
    if (sources.empty())
        return DE_INVALIDFILES;
    std::vector<Entry> entries;
    for (const std::string& source : sources)
        if (int failure = ExpandSource(source, operation.fFlags & FOF_FILESONLY, entries))
            return failure;
    TreeOperation tree(operation.fFlags);
    if (operation.wFunc == FO_DELETE) {
        for (const Entry& entry : entries)
            if (int failure = tree.Delete(entry.native))
                return failure;
        return 0;
    }
    if (operation.wFunc == FO_RENAME) {
        std::vector<std::string> targets = SplitList(operation.pTo);
        if (sources.size() != 1 || targets.size() != 1)
            return DE_MANYSRC1DEST;
        return MoveFileExA(sources[0].c_str(), targets[0].c_str(), 0) ? 0 : static_cast<int>(GetLastError());
    }
    if (operation.wFunc != FO_COPY && operation.wFunc != FO_MOVE)
        return ERROR_INVALID_PARAMETER;
    if (entries.empty())
        return 0;
    std::vector<std::string> targets;
    if (int failure = PlanTargets(operation, sources, entries, targets))
        return failure;
    for (size_t i = 0; i < entries.size(); ++i) {
        int failure = operation.wFunc == FO_COPY ? tree.Copy(entries[i].native, targets[i])
                                                 : tree.Move(entries[i].native, targets[i]);
        if (failure)
            return failure;
    }
    return 0;
}

}  // namespace

int SHFileOperationA(LPSHFILEOPSTRUCTA operation) {
    if (!operation)
        return ERROR_INVALID_PARAMETER;
    operation->fAnyOperationsAborted = FALSE;
    operation->hNameMappings = nullptr;
    return Run(*operation);
}
