// Paths turned between the home and the native form by their text alone.
#include "platform/Files.h"

#include "PathTranslation.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

std::string Separated(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// The units behind a root, leading separators dropped, with '/' between them.
std::string NativeRooted(const char* rest) {
    while (IsSeparator(*rest))
        ++rest;
    return "/" + Separated(rest, '\\', '/');
}

bool IsDriveC(const char* path) { return HasDrive(path) && std::toupper(static_cast<unsigned char>(path[0])) == 'C'; }

}  // namespace

std::string HomeFormOf(const char* path) {
    if (path[0] == '/' && !StartsUnc(path)) {
        while (IsSeparator(*path))
            ++path;
        return "C:\\" + Separated(path, '/', '\\');
    }
    return Separated(path, '/', '\\');
}

std::string NativeFormOf(const char* path) {
    if (StartsUnc(path) || (HasDrive(path) && !IsDriveC(path)))
        return path;
    if (IsDriveC(path))
        return IsSeparator(path[2]) || path[2] == '\0' ? NativeRooted(path + 2) : NativeFormOf(path + 2);
    if (IsSeparator(path[0]))
        return NativeRooted(path);
    return Separated(path, '\\', '/');
}

std::string WithNativePaths(const char* text) {
    std::string shown;
    for (const char* at = text; *at;) {
        const bool startsPath = IsDriveC(at) && at[2] == '\\' &&
                                (at == text || !std::isalnum(static_cast<unsigned char>(at[-1])));
        if (!startsPath) {
            shown += *at++;
            continue;
        }
        const size_t length = std::strcspn(at, "'\"\r\n");
        shown += NativeFormOf(std::string(at, length).c_str());
        at += length;
    }
    return shown;
}
