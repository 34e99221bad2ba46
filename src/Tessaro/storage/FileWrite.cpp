#include "FileWrite.h"

#include "ErrorRecord.h"
#include "storage/DataTargetFile.h"
#include "storage/FileDateTime.h"
#include "storage/OpenCabinet.h"

#include "platform/Files.h"
#include "platform/FolderHandles.h"

#include <cerrno>

CFileWrite::~CFileWrite() { Discard(); }

void CFileWrite::Create(LPCSTR path, const CString& storedDirectory, CDestinationFolders& folders, LPCSTR shown) {
    Discard();
    m_path = shown ? shown : path;
    const CString given(path);
    m_name = SplitAtLastSeparator(given).second;
    if (m_name.IsEmpty())
        throw _Error("", errOpenFileWrite, m_path);
    m_temporary.Empty();
    m_folder = folders.Open(given, storedDirectory, m_path);
    COpenCabinet::Refuse(m_folder->GetFacts(), m_name, nullptr, m_path);
    m_file = CreateUnnamedFileIn(m_folder->GetHandle(), 0);
    if (m_file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_NOT_SUPPORTED)
        OpenTemporary();
    if (m_file == INVALID_HANDLE_VALUE)
        throw _Error::CannotWrite(m_path);
}

// "DAT<number>.tmp", a name no other file of the folder has.
void CFileWrite::OpenTemporary() {
    for (UINT tried = 0; tried < kTemporaryNumbers; ++tried) {
        m_temporary.Format("DAT%X.tmp", NextTemporaryNumber());
        m_file = CreateNewFileIn(m_folder->GetHandle(), m_temporary, 0);
        if (m_file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (m_file == INVALID_HANDLE_VALUE)
        m_temporary.Empty();
}

// The unnamed file under "DAT<number>.tmp", to be renamed over the target.
void CFileWrite::NameTemporary() {
    for (UINT tried = 0; tried < kTemporaryNumbers; ++tried) {
        m_temporary.Format("DAT%X.tmp", NextTemporaryNumber());
        if (NameFileIn(m_file, m_folder->GetHandle(), m_temporary))
            return;
        if (GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    m_temporary.Empty();
    throw _Error::CannotWrite(m_path);
}

// An entry of the target's name is there: refused when it is a folder, a
// read-only file or one of an open cabinet's files.
void CFileWrite::RefuseToReplace() {
    BY_HANDLE_FILE_INFORMATION entry;
    if (!GetFileInformationIn(m_folder->GetHandle(), m_name, &entry))
        return;
    if (entry.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) {
        // The cause an open of the target would have met.
        SetLastErrorWithErrno(ERROR_ACCESS_DENIED, entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? EISDIR : EACCES);
        throw _Error("", errOpenFileWrite, m_path);
    }
    COpenCabinet::Refuse(m_folder->GetFacts(), m_name, &entry, m_path);
}

void CFileWrite::Close(WORD dosDate, WORD dosTime) {
    if (m_file == INVALID_HANDLE_VALUE)
        return;
    if (dosDate != 0 || dosTime != 0)
        SetHandleDosDateTime(m_file, dosDate, dosTime);
    const HANDLE folder = m_folder->GetHandle();
    if (m_temporary.IsEmpty()) {
        if (NameFileIn(m_file, folder, m_name)) {
            CloseHandle(m_file);
            m_file = INVALID_HANDLE_VALUE;
            return;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            throw _Error::CannotWrite(m_path);
        RefuseToReplace();
        NameTemporary();
    } else {
        RefuseToReplace();
    }
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    if (!MoveFileIn(folder, m_temporary, folder, m_name)) {
        const _Error failure = _Error::CannotWrite(m_path);
        DeleteFileIn(folder, m_temporary);
        throw failure;
    }
}

void CFileWrite::Discard() {
    if (m_file == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    if (!m_temporary.IsEmpty())
        DeleteFileIn(m_folder->GetHandle(), m_temporary);
}

void CFileWrite::Write(const BYTE* buffer, DWORD length, ULONGLONG, DWORD& written, bool) {
    if (!WriteFile(m_file, buffer, length, &written, nullptr))
        throw _Error::CannotWrite(m_path);
}
