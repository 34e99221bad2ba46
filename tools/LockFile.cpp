#include "tools/LockFile.h"

#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "tools/VNPath.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Bytes that the last holder locks whole before it removes the file.
constexpr DWORD kSlots = 64;
constexpr DWORD kDefaultWaitSeconds = 60;
constexpr DWORD kLongestPause = 100;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

OVERLAPPED At(DWORD offset) {
    OVERLAPPED at{};
    at.Offset = offset;
    return at;
}

bool Identity(HANDLE file, BY_HANDLE_FILE_INFORMATION& facts) { return GetFileInformationByHandle(file, &facts); }

// A reader of a folder it may not write still locks a file someone else made.
HANDLE OpenLockFile(LPCSTR path, bool exclusive) {
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE && !exclusive)
        file = CreateFileA(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    return file;
}

}  // namespace

CLockFile::~CLockFile() { Release(); }

DWORD CLockFile::DefaultWait() {
    char text[32] = "";
    const DWORD length = GetEnvironmentVariableA("VN_LOCK_WAIT", text, sizeof text);
    if (length == 0 || length >= sizeof text)
        return kDefaultWaitSeconds * 1000;
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (end == text || seconds < 0)
        return kDefaultWaitSeconds * 1000;
    return static_cast<DWORD>(std::min(seconds * 1000, 86400000.0));
}

CString CLockFile::ForCabinet(LPCSTR path) {
    const CVNPath file(path);
    CString baseName = file.GetFile(true);
    if (!baseName.IsEmpty() && baseName[baseName.GetLength() - 1] == '1')
        baseName = baseName.Left(baseName.GetLength() - 1);
    return file.GetPath() ^ CVNPath("." + baseName + ".cab-lock");
}

// A holder that removed the file while this one waited leaves it a lock on a
// file no name reaches: it starts again on the file the name now gives.
bool CLockFile::Acquire(LPCSTR path, DWORD slot, bool exclusive, DWORD wait) {
    Release();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
    for (;;) {
        const HANDLE file = OpenLockFile(path, exclusive);
        if (file == INVALID_HANDLE_VALUE)
            return true;
        m_path = path;
        m_slot = slot;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (!LockSlot(file, exclusive, static_cast<DWORD>(std::max<long long>(left.count(), 0)))) {
            const DWORD error = GetLastError();
            CloseHandle(file);
            if (error != ERROR_LOCK_VIOLATION)
                return true;
            SetLastError(ERROR_SHARING_VIOLATION);
            return false;
        }
        if (StillNamesFile(file)) {
            m_file = file;
            return true;
        }
        CloseHandle(file);
    }
}

bool CLockFile::LockSlot(HANDLE file, bool exclusive, DWORD wait) const {
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
    DWORD pause = 5;
    for (;;) {
        OVERLAPPED at = At(m_slot);
        if (LockFileEx(file, flags, 0, 1, 0, &at))
            return true;
        if (GetLastError() != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        pause = std::min(pause * 2, kLongestPause);
    }
}

bool CLockFile::StillNamesFile(HANDLE file) const {
    BY_HANDLE_FILE_INFORMATION locked;
    BY_HANDLE_FILE_INFORMATION named;
    HANDLE current = CreateFileA(m_path, 0, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (current == INVALID_HANDLE_VALUE)
        return false;
    const bool same = Identity(file, locked) && Identity(current, named) &&
                      locked.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
                      locked.nFileIndexHigh == named.nFileIndexHigh && locked.nFileIndexLow == named.nFileIndexLow;
    CloseHandle(current);
    return same;
}

// The last holder, the only one that can lock every slot, removes the file
// while it still holds them all.
void CLockFile::Release() {
    if (m_file == INVALID_HANDLE_VALUE)
        return;
    OVERLAPPED slot = At(m_slot);
    UnlockFileEx(m_file, 0, 1, 0, &slot);
    OVERLAPPED all = At(0);
    if (LockFileEx(m_file, LOCKFILE_FAIL_IMMEDIATELY | LOCKFILE_EXCLUSIVE_LOCK, 0, kSlots, 0, &all) &&
        StillNamesFile(m_file))
        DeleteFileA(m_path);
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
}
