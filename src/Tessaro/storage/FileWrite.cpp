#include "FileWrite.h"

#include "ErrorRecord.h"
#include "storage/DataTargetFile.h"
#include "storage/FileDateTime.h"
#include "storage/OpenCabinet.h"

#include "platform/Files.h"
#include "platform/FolderHandles.h"

#include <cerrno>

namespace {

// A full path's folder and its last unit; the root folder keeps its separator.
std::pair<CString, CString> SplitLastUnit(const CString& path) {
    const int last = path.ReverseFind('\\');
    CString folder = path.Left(last);
    if (folder.GetLength() == 2 && folder[1] == ':')
        folder += '\\';
    return {folder, path.Mid(last + 1)};
}

}  // namespace

CFileWrite::~CFileWrite() { Discard(); }

void CFileWrite::Create(LPCSTR path, int storedFolders) {
    Discard();
    m_path = path;
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH)
        throw _Error::CannotWrite(path);
    auto [folder, name] = SplitLastUnit(full);
    std::vector<CString> stored;
    for (int i = 0; i < storedFolders; ++i) {
        auto [above, unit] = SplitLastUnit(folder);
        stored.insert(stored.begin(), unit);
        folder = above;
    }
    if (name.IsEmpty())
        throw _Error("", errOpenFileWrite, path);
    m_folder = std::make_unique<CDestinationFolder>(folder, stored, path);
    BY_HANDLE_FILE_INFORMATION entry;
    const bool exists = GetFileInformationIn(m_folder->GetHandle(), name, &entry);
    if (exists && (entry.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        // The cause the open would have met.
        SetLastErrorWithErrno(ERROR_ACCESS_DENIED, entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? EISDIR : EACCES);
        throw _Error("", errOpenFileWrite, path);
    }
    COpenCabinet::Refuse(m_folder->GetFacts(), name, exists ? &entry : nullptr, path);
    m_name = name;
    OpenTemporary();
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
        throw _Error::CannotWrite(m_path);
}

void CFileWrite::Close(WORD dosDate, WORD dosTime) {
    if (m_file == INVALID_HANDLE_VALUE)
        return;
    if (dosDate != 0 || dosTime != 0)
        SetHandleDosDateTime(m_file, dosDate, dosTime);
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    if (!MoveFileIn(m_folder->GetHandle(), m_temporary, m_folder->GetHandle(), m_name)) {
        const _Error failure = _Error::CannotWrite(m_path);
        DeleteFileIn(m_folder->GetHandle(), m_temporary);
        throw failure;
    }
}

void CFileWrite::Discard() {
    if (m_file == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    DeleteFileIn(m_folder->GetHandle(), m_temporary);
}

void CFileWrite::Write(const BYTE* buffer, DWORD length, ULONGLONG, DWORD& written, bool) {
    if (!WriteFile(m_file, buffer, length, &written, nullptr))
        throw _Error::CannotWrite(m_path);
}
