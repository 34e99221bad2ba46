#include "platform/File.h"

#include "platform/Files.h"

#include <cstdint>

namespace {

DWORD AccessOf(UINT flags) {
    switch (flags & 3) {
    case CFile::modeWrite: return GENERIC_WRITE;
    case CFile::modeReadWrite: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
    }
}

DWORD ShareModeOf(UINT flags) {
    switch (flags & 0x70) {
    case CFile::shareDenyWrite: return FILE_SHARE_READ;
    case CFile::shareDenyRead: return FILE_SHARE_WRITE;
    case CFile::shareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: return 0;
    }
}

DWORD DispositionOf(UINT flags) {
    if (!(flags & CFile::modeCreate))
        return OPEN_EXISTING;
    return (flags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
}

CString FullPathOf(LPCSTR fileName) {
    std::string full;
    return ToHomePath(fileName, full) ? CString(full.c_str()) : CString(fileName);
}

}  // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(HANDLE file) : m_hFile(file), m_bCloseOnDelete(FALSE) {}

CFile::CFile(int file) : CFile(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file))) {}

CFile::CFile(LPCSTR fileName, UINT openFlags) : CFile() {
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw error;
}

CFile::~CFile() {
    if (m_bCloseOnDelete)
        Abort();
}

BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error) {
    if (!fileName || !*fileName) {
        if (error)
            *error = CFileException(CFileException::badPath, ERROR_INVALID_NAME, fileName);
        return FALSE;
    }
    m_strFileName = FullPathOf(fileName);
    HANDLE file = CreateFileA(fileName, AccessOf(openFlags), ShareModeOf(openFlags), nullptr,
                              DispositionOf(openFlags), FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        LONG code = static_cast<LONG>(GetLastError());
        if (error)
            *error = CFileException(CFileException::OsErrorToException(code), code, m_strFileName);
        return FALSE;
    }
    m_hFile = file;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
    DWORD done = 0;
    if (count > 0 && !ReadFile(m_hFile, buffer, count, &done, nullptr))
        ThrowLastError();
    return done;
}

void CFile::Write(const void* buffer, UINT count) {
    DWORD done = 0;
    if (count > 0 && !WriteFile(m_hFile, buffer, count, &done, nullptr))
        ThrowLastError();
    if (done != count)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(m_hFile, distance, &position, from))
        ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

void CFile::SeekToBegin() { Seek(0, begin); }

ULONGLONG CFile::SeekToEnd() { return Seek(0, end); }

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size))
        ThrowLastError();
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG length) {
    Seek(static_cast<LONGLONG>(length), begin);
    if (!SetEndOfFile(m_hFile))
        ThrowLastError();
}

ULONGLONG CFile::GetPosition() const {
    LARGE_INTEGER position;
    if (!SetFilePointerEx(m_hFile, LARGE_INTEGER{}, &position, FILE_CURRENT))
        ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

void CFile::Flush() {
    if (m_hFile != hFileNull && !FlushFileBuffers(m_hFile))
        ThrowLastError();
}

void CFile::Close() {
    bool closed = m_hFile == hFileNull || CloseHandle(m_hFile);
    CString fileName = m_strFileName;
    Release();
    if (!closed)
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), fileName);
}

void CFile::Abort() {
    if (m_hFile != hFileNull)
        CloseHandle(m_hFile);
    Release();
}

void CFile::Release() {
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CString CFile::GetFilePath() const { return m_strFileName; }

CString CFile::GetFileName() const {
    int separator = m_strFileName.ReverseFind('\\');
    return m_strFileName.Mid(separator + 1);
}

void CFile::ThrowLastError() const {
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}
