#include "tools/LockFile.h"

#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "tools/VNPath.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>

namespace {

// Bytes that the last holder locks whole before it removes the file.
constexpr DWORD kSlots = 64;
constexpr DWORD kDefaultWaitSeconds = 60;
constexpr char kWaitVariable[] = "VN_LOCK_WAIT";
// A day: longer, a wait is a mistake rather than patience.
constexpr DWORD kLongestWaitSeconds = 86400;
// The milliseconds of the first three places behind the point.
constexpr DWORD kPlaceValue[] = {100, 10, 1};
constexpr DWORD kFirstPause = 5;
// Files removed under a waiter, one after the other, before it gives up.
constexpr int kMostRenewals = 100;
constexpr DWORD kLongestPause = 100;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

OVERLAPPED At(DWORD offset) {
    OVERLAPPED at{};
    at.Offset = offset;
    return at;
}

bool Identity(HANDLE file, BY_HANDLE_FILE_INFORMATION& facts) { return GetFileInformationByHandle(file, &facts); }

bool IsRegularFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION facts;
    return Identity(file, facts) && (facts.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE);
}

// The lock file itself: a link at its name is not followed, and anything but
// a plain file (a FIFO would wait for a writer) is not used. A reader of a
// folder it may not write still locks a file someone else made; writable
// tells whether the handle may lock alone.
HANDLE OpenLockFile(LPCSTR path, bool mayRead, bool& writable) {
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    writable = file != INVALID_HANDLE_VALUE;
    if (!writable && mayRead)
        file = CreateFileA(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE && !IsRegularFile(file)) {
        CloseHandle(file);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The whole seconds the digits at 'at' give, more than a day read as a day
// and a second; 'at' moves past them.
DWORD ReadSeconds(LPCSTR& at) {
    DWORD seconds = 0;
    for (; IsDigit(*at); ++at)
        seconds = std::min(seconds * 10 + static_cast<DWORD>(*at - '0'), kLongestWaitSeconds + 1);
    return seconds;
}

// The thousandths the digits behind a point give; beyond tells whether a
// later digit is not zero. 'at' moves past them.
DWORD ReadThousandths(LPCSTR& at, bool& beyond) {
    DWORD thousandths = 0;
    for (size_t place = 0; IsDigit(*at); ++at, ++place) {
        if (place < std::size(kPlaceValue))
            thousandths += static_cast<DWORD>(*at - '0') * kPlaceValue[place];
        else
            beyond = beyond || *at != '0';
    }
    return thousandths;
}

bool Exists(LPCSTR path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

using Clock = std::chrono::steady_clock;

DWORD MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<DWORD>(std::max<long long>(left.count(), 0));
}

// Sleeps a while, longer each time, never past the deadline; false once it is reached.
bool PauseBefore(Clock::time_point deadline, DWORD& pause) {
    if (Clock::now() >= deadline)
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(pause, MillisecondsUntil(deadline))));
    pause = std::min(pause * 2, kLongestPause);
    return true;
}

}  // namespace

CLockFile::~CLockFile() { Release(); }

DWORD CLockFile::DefaultWait() {
    DWORD wait = kDefaultWaitSeconds * 1000;
    const CString setting = WaitSetting();
    return !setting.IsEmpty() && ParseWait(setting, wait) ? wait : kDefaultWaitSeconds * 1000;
}

CString CLockFile::WaitSetting() {
    const DWORD size = GetEnvironmentVariableA(kWaitVariable, nullptr, 0);
    if (size == 0)
        return CString();
    CString text;
    const DWORD length = GetEnvironmentVariableA(kWaitVariable, text.GetBuffer(static_cast<int>(size)), size);
    text.ReleaseBuffer(length < size ? static_cast<int>(length) : 0);
    return text;
}

bool CLockFile::ParseWait(LPCSTR text, DWORD& milliseconds) {
    LPCSTR at = text;
    const DWORD seconds = ReadSeconds(at);
    const LPCSTR point = at;
    DWORD thousandths = 0;
    bool beyondThousandths = false;
    if (*at == '.')
        thousandths = ReadThousandths(++at, beyondThousandths);
    const bool digits = point != text || at > point + 1;
    const bool overADay = seconds > kLongestWaitSeconds ||
                          (seconds == kLongestWaitSeconds && (thousandths != 0 || beyondThousandths));
    if (!digits || *at != '\0' || overADay)
        return false;
    milliseconds = seconds * 1000 + thousandths;
    return true;
}

CString CLockFile::ForCabinet(LPCSTR path) {
    const CVNPath file(path);
    CString baseName = file.GetFile(true);
    if (!baseName.IsEmpty() && baseName[baseName.GetLength() - 1] == '1')
        baseName = baseName.Left(baseName.GetLength() - 1);
    return file.GetPath() ^ CVNPath("." + baseName + ".cab-lock");
}

// A holder that removed the file while this one waited leaves it a lock on a
// file no name reaches: it starts again on the file the name now gives. A
// file at the name that this process cannot open, or that is no plain file,
// is someone's hold as long as it is there. Only where nothing is at the name
// and nothing can be made (read-only media, where nobody saves) does the
// holder go on without a lock.
bool CLockFile::Acquire(LPCSTR path, DWORD slot, bool exclusive, DWORD wait) {
    return Acquire(path, slot, exclusive, false, wait);
}

bool CLockFile::AcquireAloneOrShared(LPCSTR path, DWORD slot, DWORD wait) { return Acquire(path, slot, true, true, wait); }

bool CLockFile::Acquire(LPCSTR path, DWORD slot, bool exclusive, bool sharedWhenReadOnly, DWORD wait) {
    Release();
    m_path = path;
    m_slot = slot;
    const auto deadline = Clock::now() + std::chrono::milliseconds(wait);
    DWORD pause = kFirstPause;
    bool missingBefore = false;
    int renewals = 0;
    for (;;) {
        bool writable = false;
        const HANDLE file = OpenLockFile(path, !exclusive || sharedWhenReadOnly, writable);
        if (file == INVALID_HANDLE_VALUE && !Exists(path)) {
            // Twice in a row: it was the making that failed, not an open of a file since removed.
            if (missingBefore)
                return true;
            missingBefore = true;
            continue;
        }
        missingBefore = false;
        if (file != INVALID_HANDLE_VALUE) {
            m_exclusive = exclusive && writable;
            if (!LockSlot(file, m_exclusive, MillisecondsUntil(deadline))) {
                const DWORD error = GetLastError();
                CloseHandle(file);
                // A file system that keeps no locks is no place to wait.
                if (error != ERROR_LOCK_VIOLATION)
                    return true;
            } else if (StillNamesFile(file)) {
                m_file = file;
                return true;
            } else {
                CloseHandle(file);
                // Removed by its last holder meanwhile: the name gives another file now.
                if (++renewals < kMostRenewals)
                    continue;
            }
        }
        if (!PauseBefore(deadline, pause)) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return false;
        }
    }
}

bool CLockFile::LockSlot(HANDLE file, bool exclusive, DWORD wait) const {
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    const auto deadline = Clock::now() + std::chrono::milliseconds(wait);
    DWORD pause = kFirstPause;
    for (;;) {
        OVERLAPPED at = At(m_slot);
        if (LockFileEx(file, flags, 0, 1, 0, &at))
            return true;
        if (GetLastError() != ERROR_LOCK_VIOLATION || !PauseBefore(deadline, pause))
            return false;
    }
}

bool CLockFile::StillNamesFile(HANDLE file) const {
    BY_HANDLE_FILE_INFORMATION locked;
    BY_HANDLE_FILE_INFORMATION named;
    HANDLE current = CreateFileA(m_path, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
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
