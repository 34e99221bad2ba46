#include "FileWrite.h"

#include "ErrorRecord.h"

#include "platform/Files.h"
#include "platform/Handles.h"
#include "tools/System.h"

CFileWrite::~CFileWrite() { Close(); }

void CFileWrite::Create(LPCSTR path, DWORD attributes) {
    if (!CSystem::VNMakeSureDirectoryPathExists(path))
        throw _Error("", errInternal, "FileWrite", 34);
    m_file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         attributes | FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE)
        throw _Error("", errOpenFileWrite, path);
}

void CFileWrite::Close() {
    if (m_file != INVALID_HANDLE_VALUE)
        CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
}

void CFileWrite::Write(const BYTE* buffer, DWORD length, ULONGLONG, DWORD& written, bool) {
    if (!WriteFile(m_file, buffer, length, &written, nullptr))
        throw _Error("", errInternal, "FileWrite", 55);
}
