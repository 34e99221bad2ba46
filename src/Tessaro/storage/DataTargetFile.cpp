#include "DataTargetFile.h"

#include "ErrorRecord.h"
#include "storage/FileDateTime.h"
#include "storage/FileReplace.h"

#include "platform/Files.h"
#include "platform/Handles.h"
#include "tools/System.h"

#include <atomic>

#include <unistd.h>

CDataTargetFile::~CDataTargetFile() {
    if (m_open) {
        CloseHandle(m_file);
        Discard();
    }
}

namespace {

// A new temporary file "DAT<hex>.tmp" beside target, created and opened in
// one step; the name goes to path.
HANDLE CreateTemporary(const CPath& target, CPath& path) {
    const CString folder = target.GetPath(0);
    char name[MAX_PATH];
    for (UINT tried = 0; tried < kTemporaryNumbers; ++tried) {
        if (GetTempFileNameA(folder, "DAT", NextTemporaryNumber(), name) == 0)
            break;
        const HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            path = name;
            return file;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    throw _Error::CannotWrite(target);
}

// The empty temporary file a caller made (and named in its journal), opened.
HANDLE OpenMadeTemporary(LPCSTR name) {
    const HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const _Error failure("", errOpenFileWrite, name);
        DeleteFileA(name);
        throw failure;
    }
    return file;
}

}  // namespace

UINT NextTemporaryNumber() {
    static std::atomic<UINT> next{static_cast<UINT>(getpid())};
    return next.fetch_add(1) % kTemporaryNumbers + 1;
}

void CDataTargetFile::Open(LPCSTR target, bool discard, LPCSTR temporary) {
    m_target = target;
    if (!CSystem::VNMakeSureDirectoryPathExists(m_target))
        throw _Error::CannotWrite(m_target);
    m_discard = discard;
    if (m_target.GetFile(0).IsEmpty())
        return;
    if (temporary) {
        m_file = OpenMadeTemporary(temporary);
        m_temporary = temporary;
    } else {
        m_file = CreateTemporary(m_target, m_temporary);
    }
    m_open = true;
}

ULONGLONG CDataTargetFile::GetPosition() const {
    LARGE_INTEGER position{};
    if (m_file == INVALID_HANDLE_VALUE || !SetFilePointerEx(m_file, LARGE_INTEGER{}, &position, FILE_CURRENT))
        return 0;
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CDataTargetFile::Close(WORD dosDate, WORD dosTime) {
    PendingTarget pending;
    Finish(dosDate, dosTime, false, pending);
    if (pending.temporary.IsEmpty())
        return 0;
    try {
        return pending.Commit();
    } catch (...) {
        DeleteFileA(pending.temporary);
        throw;
    }
}

ULONGLONG CDataTargetFile::Complete(WORD dosDate, WORD dosTime, PendingTarget& pending) {
    Finish(dosDate, dosTime, true, pending);
    if (pending.temporary.IsEmpty())
        return 0;
    const int64_t replaced = CSystem::GetFileSizeEx(CPathEx(pending.target));
    return replaced > 0 ? static_cast<ULONGLONG>(replaced) : 0;
}

// The stamp goes on the temporary file, through its handle: a rename keeps it.
void CDataTargetFile::Finish(WORD dosDate, WORD dosTime, bool flush, PendingTarget& pending) {
    pending = PendingTarget{};
    if (!m_open)
        return;
    if (!m_discard && (dosDate != 0 || dosTime != 0))
        SetHandleDosDateTime(m_file, dosDate, dosTime);
    const bool flushed = !flush || FlushFileBuffers(m_file);
    const _Error failure = flushed ? _Error() : _Error::CannotWrite(m_target);
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    if (m_discard) {
        Discard();
        return;
    }
    if (!flushed) {
        Discard();
        throw failure;
    }
    pending = PendingTarget{m_temporary, m_target};
    Reset();
}

void CDataTargetFile::Discard() {
    DeleteFileA(m_temporary);
    Reset();
}

// The temporary file takes the target's place in one rename, so a failure
// leaves the old target as it was.
ULONGLONG PendingTarget::Commit() const {
    const DWORD attributes = GetFileAttributesA(target);
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    const int64_t replaced = exists ? CSystem::GetFileSizeEx(CPathEx(target)) : 0;
    if (exists)
        SetFileAttributesA(target, attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!MoveOverTarget(temporary, target)) {
        const _Error failure = _Error::CannotWrite(target);
        if (exists)
            SetFileAttributesA(target, attributes);
        throw failure;
    }
    return replaced > 0 ? static_cast<ULONGLONG>(replaced) : 0;
}

void CDataTargetFile::Reset() {
    m_file = INVALID_HANDLE_VALUE;
    m_open = false;
    m_temporary.Empty();
    m_target.Empty();
}
