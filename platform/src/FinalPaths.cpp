// The final path of an entry: every symbolic link on the way followed.
#include "platform/Files.h"

#include "PathTranslation.h"

#include <cstdlib>

DWORD GetFinalPathNameA(LPCSTR path, LPSTR buffer, DWORD size) {
    std::string native;
    if (!path || !ToNativePath(path, native))
        return 0;
    char* resolved = realpath(native.c_str(), nullptr);
    if (!resolved) {
        SetLastErrorForPath(native);
        return 0;
    }
    std::string home;
    const bool translated = ToHomePath(resolved, home);
    std::free(resolved);
    return translated ? CopyPathOut(home, size, buffer, nullptr) : 0;
}
