// ReplaceFileA: a file replaced by another in one rename, keeping the replaced
// file's permissions, owner and group; with a backup, the replaced file is
// first renamed to it.
#include "platform/Files.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the replacement the replaced file's owner and group; false when this
// process may not (the replaced file then is not replaced).
bool KeepOwner(const std::string& replacement, const struct stat& replaced) {
    struct stat facts;
    if (stat(replacement.c_str(), &facts) != 0)
        return false;
    const bool same = facts.st_uid == replaced.st_uid && facts.st_gid == replaced.st_gid;
    return same || chown(replacement.c_str(), replaced.st_uid, replaced.st_gid) == 0;
}

}  // namespace

BOOL ReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD /*flags*/, LPVOID /*exclude*/,
                  LPVOID /*reserved*/) {
    if (!replaced || !replacement) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string replacedNative;
    std::string replacementNative;
    if (!ToNativePath(replaced, replacedNative) || !ToNativePath(replacement, replacementNative))
        return FALSE;
    struct stat facts;
    if (lstat(replacedNative.c_str(), &facts) != 0) {
        SetLastErrorForPath(replacedNative);
        return FALSE;
    }
    const bool link = S_ISLNK(facts.st_mode);
    if (!link && (facts.st_mode & S_IWUSR) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A link's own permissions mean nothing; the new file keeps its own then.
    if (!link && chmod(replacementNative.c_str(), facts.st_mode & 07777) != 0) {
        SetLastErrorForPath(replacementNative);
        return FALSE;
    }
    if (!link && !KeepOwner(replacementNative, facts)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!backup)
        return MoveFileExA(replacement, replaced, MOVEFILE_REPLACE_EXISTING);
    if (!MoveFileExA(replaced, backup, MOVEFILE_REPLACE_EXISTING)) {
        SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
        return FALSE;
    }
    if (!MoveFileExA(replacement, replaced, 0)) {
        SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
        return FALSE;
    }
    return TRUE;
}
