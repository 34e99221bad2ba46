#include "FileWrite.h"

#include "ErrorRecord.h"

#include "platform/Files.h"
#include "platform/Handles.h"
#include "tools/System.h"

void CFileWrite::Create(LPCSTR path, DWORD attributes) {
    if (!CSystem::VNMakeSureDirectoryPathExists(path))
        throw _Error::CannotWrite(path, "FileWrite", 34);
    const DWORD existing = GetFileAttributesA(path);
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        throw _Error("", errOpenFileWrite, path);
    m_target.OpenInMadeFolder(path);
    if (m_target.GetHandle() == INVALID_HANDLE_VALUE)
        throw _Error("", errOpenFileWrite, path);
    m_path = path;
    m_attributes = attributes;
}

void CFileWrite::Close(WORD dosDate, WORD dosTime) {
    if (m_target.GetHandle() == INVALID_HANDLE_VALUE)
        return;
    m_target.Close(dosDate, dosTime);
    if (m_attributes != 0)
        SetFileAttributesA(m_path, m_attributes);
}

void CFileWrite::Write(const BYTE* buffer, DWORD length, ULONGLONG, DWORD& written, bool) {
    if (!WriteFile(m_target.GetHandle(), buffer, length, &written, nullptr))
        throw _Error::CannotWrite(m_path, "FileWrite", 55);
}
