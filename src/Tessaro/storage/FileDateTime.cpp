#include "FileDateTime.h"

#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/Time.h"

namespace {

// The universal file time of a DATE in local time, at DOS resolution.
bool UniversalTimeOf(DATE time, FILETIME& universal) {
    USHORT dosDate = 0;
    USHORT dosTime = 0;
    FILETIME local;
    return VariantTimeToDosDateTime(time, &dosDate, &dosTime) && DosDateTimeToFileTime(dosDate, dosTime, &local) &&
           LocalFileTimeToFileTime(&local, &universal);
}

void SetLastWriteTime(LPCSTR path, const FILETIME& written) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    SetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
}

}  // namespace

void SetFileDateTime(LPCSTR path, DATE time) {
    FILETIME universal;
    if (time == 0 || !UniversalTimeOf(time, universal))
        return;
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    SetLastWriteTime(path, universal);
    SetFileAttributesA(path, attributes);
}

void SetFileDosDateTime(LPCSTR path, WORD dosDate, WORD dosTime) {
    DATE time = 0;
    if (DosDateTimeToVariantTime(dosDate, dosTime, &time))
        SetFileDateTime(path, time);
}

void SetHandleDosDateTime(HANDLE file, WORD dosDate, WORD dosTime) {
    DATE time = 0;
    FILETIME universal;
    if (DosDateTimeToVariantTime(dosDate, dosTime, &time) && time != 0 && UniversalTimeOf(time, universal))
        SetFileTime(file, nullptr, nullptr, &universal);
}

void SetFileDateTimeFromFileTime(LPCSTR path, const FILETIME& time) {
    FILETIME local;
    SYSTEMTIME parts;
    DATE date = 0;
    if (FileTimeToLocalFileTime(&time, &local) && FileTimeToSystemTime(&local, &parts) &&
        SystemTimeToVariantTime(&parts, &date))
        SetFileDateTime(path, date);
}
