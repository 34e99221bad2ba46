#include "FileWrite.h"

#include "ErrorRecord.h"

#include "platform/Files.h"
#include "platform/Handles.h"
#include "tools/System.h"

#include <cerrno>

// One look at the target tells whether its folder is there already: a
// missing file in an existing folder is "file not found".
void CFileWrite::Create(LPCSTR path, DWORD attributes) {
    const DWORD existing = GetFileAttributesA(path);
    const bool folderExists = existing != INVALID_FILE_ATTRIBUTES || GetLastError() == ERROR_FILE_NOT_FOUND;
    if (!folderExists && !CSystem::VNMakeSureDirectoryPathExists(path)) {
        SetLastError(CSystem::m_dwLastError);
        throw _Error::CannotWrite(path);
    }
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        // The cause the open would have met.
        SetLastErrorWithErrno(ERROR_ACCESS_DENIED, existing & FILE_ATTRIBUTE_DIRECTORY ? EISDIR : EACCES);
        throw _Error("", errOpenFileWrite, path);
    }
    m_targetWasMissing = existing == INVALID_FILE_ATTRIBUTES;
    m_target.OpenInMadeFolder(path);
    if (m_target.GetHandle() == INVALID_HANDLE_VALUE)
        throw _Error("", errOpenFileWrite, path);
    m_path = path;
    m_attributes = attributes;
}

void CFileWrite::Close(WORD dosDate, WORD dosTime) {
    if (m_target.GetHandle() == INVALID_HANDLE_VALUE)
        return;
    m_target.Close(dosDate, dosTime, m_targetWasMissing);
    if (m_attributes != 0)
        SetFileAttributesA(m_path, m_attributes);
}

void CFileWrite::Write(const BYTE* buffer, DWORD length, ULONGLONG, DWORD& written, bool) {
    if (!WriteFile(m_target.GetHandle(), buffer, length, &written, nullptr))
        throw _Error::CannotWrite(m_path);
}
