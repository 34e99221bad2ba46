#include "DataTargetFile.h"

#include "ErrorRecord.h"
#include "storage/FileDateTime.h"
#include "storage/FileReplace.h"

#include "platform/Files.h"
#include "platform/Handles.h"
#include "tools/System.h"

CDataTargetFile::~CDataTargetFile() {
    if (m_open) {
        CloseHandle(m_file);
        Discard();
    }
}

void CDataTargetFile::Open(LPCSTR target, bool discard) {
    m_target = target;
    m_discard = discard;
    if (!CSystem::VNMakeSureDirectoryPathExists(m_target))
        throw _Error::CannotWrite(m_target, "DataTargetFile", 35);
    if (m_target.GetFile(0).IsEmpty())
        return;
    char temporary[MAX_PATH];
    if (GetTempFileNameA(m_target.GetPath(0), "DAT", 0, temporary) == 0)
        throw _Error::CannotWrite(m_target, "DataTargetFile", 40);
    m_file = CreateFileA(temporary, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) {
        const _Error failure("", errOpenFileWrite, temporary);
        DeleteFileA(temporary);
        throw failure;
    }
    m_temporary = temporary;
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
    const ULONGLONG replaced = Finish(dosDate, dosTime, false, pending);
    if (pending.temporary.IsEmpty())
        return replaced;
    try {
        pending.Commit();
    } catch (...) {
        DeleteFileA(pending.temporary);
        throw;
    }
    return replaced;
}

ULONGLONG CDataTargetFile::Complete(WORD dosDate, WORD dosTime, PendingTarget& pending) {
    return Finish(dosDate, dosTime, true, pending);
}

// The stamp goes on the temporary file: a rename keeps it.
ULONGLONG CDataTargetFile::Finish(WORD dosDate, WORD dosTime, bool flush, PendingTarget& pending) {
    pending = PendingTarget{};
    if (!m_open)
        return 0;
    const bool flushed = !flush || FlushFileBuffers(m_file);
    const _Error failure = flushed ? _Error() : _Error::CannotWrite(m_target, "DataTargetFile", 86);
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    if (m_discard) {
        Discard();
        return 0;
    }
    if (!flushed) {
        Discard();
        throw failure;
    }
    if (dosDate != 0 || dosTime != 0)
        SetFileDosDateTime(m_temporary, dosDate, dosTime);
    const int64_t replaced = CSystem::GetFileSizeEx(CPathEx(m_target));
    pending = PendingTarget{m_temporary, m_target};
    Reset();
    return replaced > 0 ? static_cast<ULONGLONG>(replaced) : 0;
}

void CDataTargetFile::Discard() {
    DeleteFileA(m_temporary);
    Reset();
}

// The temporary file takes the target's place in one rename, so a failure
// leaves the old target as it was.
void PendingTarget::Commit() const {
    const DWORD attributes = GetFileAttributesA(target);
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists)
        SetFileAttributesA(target, attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!MoveOverTarget(temporary, target)) {
        const _Error failure = _Error::CannotWrite(target, "DataTargetFile", 86);
        if (exists)
            SetFileAttributesA(target, attributes);
        throw failure;
    }
}

void CDataTargetFile::Reset() {
    m_file = INVALID_HANDLE_VALUE;
    m_open = false;
    m_temporary.Empty();
    m_target.Empty();
}
