#include "platform/Stream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

constexpr ULONGLONG kMaximumPosition = std::numeric_limits<DWORD>::max();

// What the clones of one stream share: the block and the stream's size, which
// may be less than the block's (the block grows ahead of the size).
class SharedBlock {
public:
    SharedBlock(HGLOBAL memory, BOOL deleteOnRelease)
        : m_memory(memory), m_size(GlobalSize(memory)), m_deleteOnRelease(deleteOnRelease) {}
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;
    ~SharedBlock() {
        if (m_deleteOnRelease)
            GlobalFree(m_memory);
    }

    ULONGLONG Size() const { return m_size; }

    // The block is at least size bytes afterwards; STG_E_MEDIUMFULL when it
    // cannot grow.
    HRESULT SetSize(ULONGLONG size) {
        if (size > kMaximumPosition)
            return STG_E_MEDIUMFULL;
        if (size > GlobalSize(m_memory) && !GlobalReAlloc(m_memory, Grown(size), GMEM_MOVEABLE))
            return STG_E_MEDIUMFULL;
        if (size < m_size)
            ClearTail(size);
        m_size = size;
        return S_OK;
    }

    // Copies count bytes at position into (toBlock false) or out of the block;
    // the range lies within the size.
    void Transfer(ULONGLONG position, void* bytes, ULONG count, bool toBlock) {
        if (count == 0)
            return;
        BYTE* data = static_cast<BYTE*>(GlobalLock(m_memory)) + position;
        if (toBlock)
            std::memcpy(data, bytes, count);
        else
            std::memcpy(bytes, data, count);
        GlobalUnlock(m_memory);
    }

private:
    // Growing by half again at least keeps a stream written in small pieces linear.
    ULONGLONG Grown(ULONGLONG size) const {
        const ULONGLONG ahead = GlobalSize(m_memory) + GlobalSize(m_memory) / 2;
        return std::min(std::max(size, ahead), kMaximumPosition);
    }

    // Bytes cut off by a smaller size read as zero if the size grows again.
    void ClearTail(ULONGLONG size) {
        BYTE* data = static_cast<BYTE*>(GlobalLock(m_memory));
        if (data) {
            std::memset(data + size, 0, m_size - size);
            GlobalUnlock(m_memory);
        }
    }

    HGLOBAL m_memory;
    ULONGLONG m_size;
    BOOL m_deleteOnRelease;
};

class CHGlobalStream final : public IStream {
public:
    explicit CHGlobalStream(std::shared_ptr<SharedBlock> block, ULONGLONG position = 0)
        : m_block(std::move(block)), m_position(position) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
            *object = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        if (!buffer)
            return STG_E_INVALIDPOINTER;
        const ULONGLONG available = m_position < m_block->Size() ? m_block->Size() - m_position : 0;
        const ULONG taken = static_cast<ULONG>(std::min<ULONGLONG>(count, available));
        m_block->Transfer(m_position, buffer, taken, false);
        m_position += taken;
        if (read)
            *read = taken;
        return S_OK;
    }

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        if (written)
            *written = 0;
        if (!buffer)
            return STG_E_INVALIDPOINTER;
        const ULONGLONG end = m_position + count;
        if (end > m_block->Size()) {
            if (HRESULT grown = m_block->SetSize(end); FAILED(grown))
                return grown;
        }
        m_block->Transfer(m_position, const_cast<void*>(buffer), count, true);
        m_position = end;
        if (written)
            *written = count;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        LONGLONG base = 0;
        switch (origin) {
        case STREAM_SEEK_SET:
            break;
        case STREAM_SEEK_CUR:
            base = static_cast<LONGLONG>(m_position);
            break;
        case STREAM_SEEK_END:
            base = static_cast<LONGLONG>(m_block->Size());
            break;
        default:
            return STG_E_INVALIDFUNCTION;
        }
        // Both terms lie within +-2^63 / 2, so the sum cannot overflow once the
        // move is known to be small enough.
        if (move.QuadPart < -static_cast<LONGLONG>(kMaximumPosition) - 1 ||
            move.QuadPart > static_cast<LONGLONG>(kMaximumPosition))
            return STG_E_INVALIDFUNCTION;
        const LONGLONG target = base + move.QuadPart;
        if (target < 0 || target > static_cast<LONGLONG>(kMaximumPosition))
            return STG_E_INVALIDFUNCTION;
        m_position = static_cast<ULONGLONG>(target);
        if (position)
            position->QuadPart = m_position;
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER size) override { return m_block->SetSize(size.QuadPart); }

    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override {
        if (!target)
            return STG_E_INVALIDPOINTER;
        ULONGLONG copied = 0;
        ULONGLONG delivered = 0;
        HRESULT result = S_OK;
        BYTE chunk[4096];
        while (copied < count.QuadPart && SUCCEEDED(result)) {
            ULONG got = 0;
            Read(chunk, static_cast<ULONG>(std::min<ULONGLONG>(sizeof chunk, count.QuadPart - copied)), &got);
            if (got == 0)
                break;
            copied += got;
            ULONG put = 0;
            result = target->Write(chunk, got, &put);
            delivered += put;
        }
        if (read)
            read->QuadPart = copied;
        if (written)
            written->QuadPart = delivered;
        return result;
    }

    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    HRESULT Stat(STATSTG* stat, DWORD) override {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = m_block->Size();
        stat->grfMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
        return S_OK;
    }

    HRESULT Clone(IStream** copy) override {
        if (!copy)
            return STG_E_INVALIDPOINTER;
        *copy = new (std::nothrow) CHGlobalStream(m_block, m_position);
        return *copy ? S_OK : E_OUTOFMEMORY;
    }

private:
    ~CHGlobalStream() = default;

    std::shared_ptr<SharedBlock> m_block;
    ULONGLONG m_position;
    std::atomic<ULONG> m_refs{1};
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, IStream** stream) {
    if (!stream)
        return E_INVALIDARG;
    *stream = nullptr;
    if (!memory && !(memory = GlobalAlloc(GMEM_MOVEABLE, 0)))
        return E_OUTOFMEMORY;
    SetLastError(NO_ERROR);
    if (GlobalSize(memory) == 0 && GetLastError() == ERROR_INVALID_HANDLE)
        return E_INVALIDARG;
    try {
        *stream = new CHGlobalStream(std::make_shared<SharedBlock>(memory, deleteOnRelease));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT IStream_Read(IStream* stream, void* buffer, ULONG count) {
    ULONG read = 0;
    HRESULT result = stream->Read(buffer, count, &read);
    return SUCCEEDED(result) && read != count ? E_FAIL : result;
}

HRESULT IStream_Write(IStream* stream, const void* buffer, ULONG count) {
    ULONG written = 0;
    HRESULT result = stream->Write(buffer, count, &written);
    return SUCCEEDED(result) && written != count ? E_FAIL : result;
}

HRESULT IStream_Size(IStream* stream, ULARGE_INTEGER* size) {
    STATSTG stat{};
    HRESULT result = stream->Stat(&stat, STATFLAG_NONAME);
    if (SUCCEEDED(result))
        *size = stat.cbSize;
    return result;
}

HRESULT IStream_Remaining(IStream* stream, ULONGLONG* remaining) {
    ULARGE_INTEGER size{};
    ULARGE_INTEGER position{};
    HRESULT result = IStream_Size(stream, &size);
    if (SUCCEEDED(result))
        result = stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &position);
    if (SUCCEEDED(result))
        *remaining = position.QuadPart < size.QuadPart ? size.QuadPart - position.QuadPart : 0;
    return result;
}
