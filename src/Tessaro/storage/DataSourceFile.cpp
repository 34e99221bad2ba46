#include "storage/DataSourceFile.h"

#include "ErrorRecord.h"
#include "storage/RecordView.h"

#include "platform/Files.h"
#include "platform/Handles.h"

#include <algorithm>

// The open file, shared by the copies; closed by the last one.
class CDataSourceFile::File {
public:
    File(HANDLE handle, ULONGLONG size, LPCSTR path, bool readAhead)
        : m_handle(handle), m_size(size), m_path(path), m_readAhead(readAhead) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { CloseHandle(m_handle); }

    ULONGLONG Size() const { return m_size; }
    const CString& Path() const { return m_path; }
    bool SizeChanged() const {
        LARGE_INTEGER size{};
        return !GetFileSizeEx(m_handle, &size) || static_cast<ULONGLONG>(size.QuadPart) != m_size;
    }

    // The bytes read, fewer only at the end of the file; -1 when reading fails.
    // A file read ahead serves small reads from one larger read, so the many
    // small files of a volume cost few reads.
    LONGLONG ReadAt(ULONGLONG offset, BYTE* buffer, DWORD count) {
        if (!m_readAhead || count >= kAheadSize)
            return ReadDirect(offset, buffer, count);
        if (offset < m_aheadOffset || offset + count > m_aheadOffset + m_ahead.size()) {
            m_ahead.resize(kAheadSize);
            const LONGLONG done = ReadDirect(offset, m_ahead.data(), kAheadSize);
            m_ahead.resize(static_cast<size_t>(std::max<LONGLONG>(done, 0)));
            m_aheadOffset = offset;
            if (done < 0)
                return -1;
        }
        const size_t available = std::min<size_t>(count, m_aheadOffset + m_ahead.size() - offset);
        std::copy_n(m_ahead.data() + (offset - m_aheadOffset), available, buffer);
        return static_cast<LONGLONG>(available);
    }

private:
    static constexpr DWORD kAheadSize = 256 * 1024;

    // Reads that follow one another need no seek.
    LONGLONG ReadDirect(ULONGLONG offset, BYTE* buffer, DWORD count) {
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        if (offset != m_position && !SetFilePointerEx(m_handle, at, nullptr, FILE_BEGIN))
            return -1;
        m_position = offset;
        DWORD done = 0;
        if (!ReadFile(m_handle, buffer, count, &done, nullptr)) {
            m_position = ~ULONGLONG{0};
            return -1;
        }
        m_position += done;
        return done;
    }

    HANDLE m_handle;
    ULONGLONG m_size;
    CString m_path;
    bool m_readAhead;
    ULONGLONG m_position = 0;
    std::vector<BYTE> m_ahead;
    ULONGLONG m_aheadOffset = 0;
};

void CDataSourceFile::Open(LPCSTR path, DWORD extraFlags) {
    Close();
    const HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      extraFlags | FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw _Error("", errOpenFileRead, path);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) {
        CloseHandle(handle);
        throw _Error("", errOpenFileRead, path);
    }
    m_file = std::make_shared<File>(handle, static_cast<ULONGLONG>(size.QuadPart), path, m_cabinetData);
    m_bytesLeft = m_file->Size();
}

void CDataSourceFile::OpenAt(const CDataSourceFile& source, ULONGLONG offset, ULONGLONG length) {
    Close();
    m_file = source.m_file;
    const ULONGLONG size = GetFileSize();
    if (offset > size || length > size - offset)
        Short();
    m_regionStart = offset;
    m_bytesLeft = length;
}

ULONGLONG CDataSourceFile::GetFileSize() const { return m_file ? m_file->Size() : 0; }

// A plain file cut short while it is read is a source that cannot be read.
void CDataSourceFile::Short() const {
    if (m_cabinetData)
        CRecordView::Corrupted();
    throw _Error("", errOpenFileRead, m_file ? static_cast<LPCSTR>(m_file->Path()) : "");
}

void CDataSourceFile::CheckSizeUnchanged() const {
    if (m_file && m_file->SizeChanged())
        throw _Error("", errOpenFileRead, static_cast<LPCSTR>(m_file->Path()));
}

void CDataSourceFile::ReadAt(ULONGLONG offset, BYTE* buffer, DWORD count) const {
    if (count == 0)
        return;
    if (!m_file)
        Short();
    const LONGLONG done = m_file->ReadAt(offset, buffer, count);
    if (done < 0 && !m_cabinetData)
        throw _Error("", errOpenFileRead, static_cast<LPCSTR>(m_file->Path()));
    if (done < 0)
        throw _Error::CannotRead(m_file->Path());
    if (static_cast<ULONGLONG>(done) < count)
        Short();
}

DWORD CDataSourceFile::ReadWindow(BYTE* buffer, DWORD count) {
    const DWORD wanted = static_cast<DWORD>(std::min<ULONGLONG>(count, m_bytesLeft));
    ReadAt(m_regionStart, buffer, wanted);
    m_regionStart += wanted;
    m_bytesLeft -= wanted;
    return wanted;
}

// A window starts at the region's start; one read before serves as long as
// the region's start lies inside it.
void CDataSourceFile::MapWindow() {
    if (m_regionStart >= m_windowOffset && m_regionStart - m_windowOffset < m_windowSize)
        return;
    m_windowSize = 0;
    const DWORD size = static_cast<DWORD>(std::min<ULONGLONG>(m_bytesLeft, WindowSize));
    if (size == 0)
        return;
    if (m_window.size() < size)
        m_window.resize(size);
    ReadAt(m_regionStart, m_window.data(), size);
    m_windowOffset = m_regionStart;
    m_windowSize = size;
}

DWORD CDataSourceFile::GetBlockSize() {
    MapWindow();
    if (m_windowSize == 0)
        return 0;
    return static_cast<DWORD>(std::min<ULONGLONG>(m_windowOffset + m_windowSize - m_regionStart, m_bytesLeft));
}

// A region with no byte left has no window to point into.
BYTE* CDataSourceFile::GetBlock() {
    MapWindow();
    if (m_windowSize == 0)
        return nullptr;
    return m_window.data() + (m_regionStart - m_windowOffset);
}

void CDataSourceFile::NextBlock() {
    const DWORD block = GetBlockSize();
    m_regionStart += block;
    m_bytesLeft -= block;
}

void CDataSourceFile::Close() {
    m_file.reset();
    m_windowSize = 0;
    m_windowOffset = 0;
    m_regionStart = 0;
    m_bytesLeft = 0;
}
