#include "tools/VNMapFile.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "tools/System.h"

CVNMapFile::CVNMapFile()
    : m_pView(nullptr), m_bOpen(false), m_hFile(INVALID_HANDLE_VALUE), m_hMap(nullptr), m_bWrite(false),
      m_dwSize(0)
{
}

CVNMapFile::CVNMapFile(CPathEx path, DWORD& size, bool write) : CVNMapFile()
{
    Open(path, size, write);
}

CVNMapFile::~CVNMapFile()
{
    if (m_bOpen)
        Close(m_bWrite);
}

bool CVNMapFile::Open(CPathEx path, DWORD& size, bool write)
{
    // A file still open is finished as the destructor would finish it.
    if (m_bOpen)
        Close(m_bWrite);
    CSystem::ResetLastSystemError();
    m_bWrite = write;
    m_hFile = CreateFileA(path, write ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ, 0, nullptr,
                          write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    m_hMap = m_hFile != INVALID_HANDLE_VALUE
                 ? CreateFileMappingA(m_hFile, nullptr, write ? PAGE_READWRITE : PAGE_READONLY, 0, size, nullptr)
                 : nullptr;
    m_pView = m_hMap != nullptr ? MapViewOfFile(m_hMap, write ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, size) : nullptr;
    if (m_pView != nullptr && size == 0)
        size = WholeFileSize();
    if (m_pView == nullptr || size == INVALID_FILE_SIZE) {
        CSystem::SetLastSystemError();
        CSystem::SetLastSystemErrorPath(path);
        Close(false);
        return false;
    }
    m_dwSize = size;
    m_bOpen = true;
    return true;
}

DWORD CVNMapFile::WholeFileSize() const
{
    DWORD high = 0;
    const DWORD low = GetFileSize(m_hFile, &high);
    if (low == INVALID_FILE_SIZE || high == 0)
        return low;
    // The size is kept in 32 bits; a larger file is refused rather than cut.
    SetLastError(ERROR_FILE_TOO_LARGE);
    return INVALID_FILE_SIZE;
}

void CVNMapFile::Close(bool cutFile)
{
    if (m_pView != nullptr)
        UnmapViewOfFile(m_pView);
    if (m_hMap != nullptr)
        CloseHandle(m_hMap);
    if (cutFile) {
        LONG high = 0;
        SetFilePointer(m_hFile, static_cast<LONG>(m_dwSize), &high, FILE_BEGIN);
        SetEndOfFile(m_hFile);
    }
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
    m_pView = nullptr;
    m_hMap = nullptr;
    m_hFile = INVALID_HANDLE_VALUE;
    m_bOpen = false;
}
