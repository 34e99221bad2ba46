/*
 * Passes data between programs' media and the clipboard as byte copies kept per clipboard format.
 * COleDataSource takes the bytes out of a medium, releases the medium, and can later place a
 * memory block for each format on the clipboard. COleDataObject reads from an attached source or
 * else from the clipboard, and answers with a new block or stream that belongs to the caller.
 * COleStreamFile stands apart from these: it holds a reference to a stream and turns failed calls
 * into file exceptions.
 */
#include "platform/OleDataTransfer.h"

#include "platform/Errors.h"

#include <cstring>

namespace {

// The caller owns the block until a medium, a stream or the clipboard takes it over. An empty
// vector has nothing to copy, so its block is not locked.
HGLOBAL BlockOf(const std::vector<BYTE>& bytes) {
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (memory == nullptr) return nullptr;
    if (!bytes.empty()) std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    if (!bytes.empty()) GlobalUnlock(memory);
    return memory;
}

std::vector<BYTE> BytesOfBlock(HGLOBAL memory) {
    std::vector<BYTE> bytes(GlobalSize(memory));
    const void* data = GlobalLock(memory);
    if (data != nullptr && !bytes.empty()) std::memcpy(bytes.data(), data, bytes.size());
    if (data != nullptr) GlobalUnlock(memory);
    return bytes;
}

// The whole stream, whatever its position.
bool BytesOfStream(IStream* stream, std::vector<BYTE>& bytes) {
    ULARGE_INTEGER size{};
    LARGE_INTEGER start{};
    // IStream_Read counts in a ULONG, so a stream longer than 0xFFFFFFFF bytes is refused before
    // the size is narrowed. The seek is needed because reading starts at the current position.
    if (FAILED(IStream_Size(stream, &size)) || size.QuadPart > 0xFFFFFFFF ||
        FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)))
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    return SUCCEEDED(IStream_Read(stream, bytes.data(), static_cast<ULONG>(bytes.size())));
}

[[noreturn]] void ThrowStreamError() { AfxThrowFileException(CFileException::genericException); }

}  // namespace

void ReleaseStgMedium(STGMEDIUM* medium) {
    if (medium == nullptr) return;
    if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal != nullptr) GlobalFree(medium->hGlobal);
    if (medium->tymed == TYMED_ISTREAM && medium->pstm != nullptr) medium->pstm->Release();
    // With the type reset, a second release of the same medium does nothing.
    medium->tymed = TYMED_NULL;
    medium->hGlobal = nullptr;
}

// The member must be null before Attach, which first releases whatever stream it finds there.
COleStreamFile::COleStreamFile(IStream* stream) : m_lpStream(nullptr) { Attach(stream); }

COleStreamFile::~COleStreamFile() { Abort(); }

void COleStreamFile::Attach(IStream* stream) {
    Abort();
    m_lpStream = stream;
    // The file takes a reference of its own; the caller still has to release the one it holds.
    if (m_lpStream != nullptr) m_lpStream->AddRef();
}

IStream* COleStreamFile::Detach() {
    // The reference passes to the caller without a Release, and the file is left with no stream,
    // so later reads and writes throw.
    IStream* stream = m_lpStream;
    m_lpStream = nullptr;
    return stream;
}

UINT COleStreamFile::Read(void* buffer, UINT count) {
    ULONG read = 0;
    if (m_lpStream == nullptr || FAILED(m_lpStream->Read(buffer, count, &read))) ThrowStreamError();
    // Fewer bytes than asked for are no error here; the caller sees the end of the stream by the
    // count.
    return read;
}

void COleStreamFile::Write(const void* buffer, UINT count) {
    if (m_lpStream == nullptr || FAILED(IStream_Write(m_lpStream, buffer, count))) ThrowStreamError();
}

ULONGLONG COleStreamFile::Seek(LONGLONG offset, UINT from) {
    LARGE_INTEGER move{};
    move.QuadPart = offset;
    ULARGE_INTEGER position{};
    // The origin goes to the stream unchanged, so from must hold a STREAM_SEEK value. A missing
    // stream counts as a bad seek too.
    if (m_lpStream == nullptr || FAILED(m_lpStream->Seek(move, from, &position)))
        AfxThrowFileException(CFileException::badSeek);
    return position.QuadPart;
}

ULONGLONG COleStreamFile::GetLength() const {
    ULARGE_INTEGER size{};
    if (m_lpStream == nullptr || FAILED(IStream_Size(m_lpStream, &size))) ThrowStreamError();
    return size.QuadPart;
}

void COleStreamFile::SetLength(ULONGLONG length) {
    ULARGE_INTEGER size{};
    size.QuadPart = length;
    if (m_lpStream == nullptr || FAILED(m_lpStream->SetSize(size))) ThrowStreamError();
}

ULONGLONG COleStreamFile::GetPosition() const {
    LARGE_INTEGER none{};
    ULARGE_INTEGER position{};
    // A move of zero from the current position reports the position without changing it.
    if (m_lpStream == nullptr || FAILED(m_lpStream->Seek(none, STREAM_SEEK_CUR, &position))) ThrowStreamError();
    return position.QuadPart;
}

void COleStreamFile::Flush() {}

void COleStreamFile::Close() { Abort(); }

void COleStreamFile::Abort() {
    if (m_lpStream != nullptr) m_lpStream->Release();
    // Cleared so that Close followed by the destructor releases the stream just once.
    m_lpStream = nullptr;
}

void COleDataSource::CacheData(CLIPFORMAT format, STGMEDIUM* medium, FORMATETC*) {
    if (medium == nullptr) return;
    std::vector<BYTE> bytes;
    // The comma expression stores the bytes and then yields true. A medium of another type yields
    // false and caches nothing.
    const bool read = medium->tymed == TYMED_HGLOBAL ? (bytes = BytesOfBlock(medium->hGlobal), true)
                      : medium->tymed == TYMED_ISTREAM ? BytesOfStream(medium->pstm, bytes)
                                                       : false;
    if (read) m_formats[format] = std::move(bytes);
    // The medium is used up whether or not it could be read, so the caller must not release it
    // again.
    ReleaseStgMedium(medium);
}

// Takes over the memory: CacheData copies the bytes and frees the block.
void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL memory, FORMATETC* formatEtc) {
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = memory;
    CacheData(format, &medium, formatEtc);
}

const std::vector<BYTE>* COleDataSource::Find(CLIPFORMAT format) const {
    const auto found = m_formats.find(format);
    // Points at the stored bytes themselves, not at a copy.
    return found != m_formats.end() ? &found->second : nullptr;
}

BOOL COleDataSource::SetClipboard() {
    if (!OpenClipboard(nullptr)) return FALSE;
    bool set = EmptyClipboard() != FALSE;
    for (const auto& [format, bytes] : m_formats) {
        const HGLOBAL block = set ? BlockOf(bytes) : nullptr;
        // One failure sticks: set stays false, the remaining formats get no block and the answer
        // is FALSE, though formats already placed stay on the clipboard.
        set = block != nullptr && SetClipboardData(format, block) != nullptr;
        // The clipboard owns a block it has accepted; only a refused one is still ours to free.
        if (!set && block != nullptr) GlobalFree(block);
    }
    CloseClipboard();
    // On success the source destroys itself, so it must have been created with new and must not be
    // touched afterwards. On failure the caller keeps it.
    if (set) delete this;
    return set ? TRUE : FALSE;
}

void COleDataObject::Attach(COleDataSource* source) {
    Release();
    m_source = source;
}

BOOL COleDataObject::AttachClipboard() {
    Release();
    // Nothing is read yet: each later query sees what the clipboard holds at that moment.
    m_clipboard = true;
    return TRUE;
}

void COleDataObject::Release() {
    m_source = nullptr;
    m_clipboard = false;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format, FORMATETC*) {
    if (m_source != nullptr) return m_source->Find(format) != nullptr;
    return m_clipboard && IsClipboardFormatAvailable(format);
}

bool COleDataObject::ReadBytes(CLIPFORMAT format, std::vector<BYTE>& bytes) {
    // An attached source decides alone; a format it lacks is not looked for on the clipboard.
    if (m_source != nullptr) {
        const std::vector<BYTE>* found = m_source->Find(format);
        if (found != nullptr) bytes = *found;
        return found != nullptr;
    }
    if (!m_clipboard || !OpenClipboard(nullptr)) return false;
    const HANDLE block = GetClipboardData(format);
    // The block belongs to the clipboard, so it is copied while the clipboard is open and never
    // freed here.
    if (block != nullptr) bytes = BytesOfBlock(block);
    CloseClipboard();
    return block != nullptr;
}

BOOL COleDataObject::GetData(CLIPFORMAT format, STGMEDIUM* medium, FORMATETC* formatEtc) {
    std::vector<BYTE> bytes;
    if (medium == nullptr || !ReadBytes(format, bytes)) return FALSE;
    const HGLOBAL memory = BlockOf(bytes);
    if (memory == nullptr) return FALSE;
    *medium = STGMEDIUM{};
    // Memory is the default. A stream is given whenever its bit is set, even if the request allows
    // memory as well.
    if (formatEtc == nullptr || (formatEtc->tymed & TYMED_ISTREAM) == 0) {
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        return TRUE;
    }
    // TRUE makes the stream free the block on its last release. If no stream comes about, the
    // block is still ours.
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &medium->pstm))) {
        GlobalFree(memory);
        return FALSE;
    }
    medium->tymed = TYMED_ISTREAM;
    return TRUE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format, FORMATETC*) {
    STGMEDIUM medium{};
    // Leaves out the format description so that GetData answers with memory, which the caller must
    // free.
    return GetData(format, &medium) ? medium.hGlobal : nullptr;
}
