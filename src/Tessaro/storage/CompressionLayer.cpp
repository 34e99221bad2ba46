/*
 * Turns a byte stream into length-prefixed deflate blocks and back, pulling input and pushing
 * output through the caller's two callbacks. A run needs Init, then SetParam for callbacks and
 * buffers, then Begin, and after that Compress or Decompress; End drops the inflate state and the
 * buffer that Begin made. Both directions go block by block until the source delivers nothing,
 * decompression also until a zero length, or until a step fails, whose status Leave stores and
 * returns.
 */
#include "storage/CompressionLayer.h"

#include "storage/BlockDeflater.h"

#include <algorithm>
#include <new>

namespace {

constexpr int RAW_DEFLATE_WINDOW_BITS = -15;
constexpr DWORD LENGTH_PREFIX_SIZE = CBlockDeflater::LengthPrefixSize;
constexpr DWORD SMALLEST_SIZE_PARAM = 10;
constexpr DWORD DECOMPRESS_BUFFER_GRAIN = 4096;

// The two zlib results kept apart point to memory or stream state, not to the data. Z_BUF_ERROR
// counts as damage: inflate gives it when a block's bytes are used up before its stream ends.
int StatusOfInflate(int result) {
    return result == Z_MEM_ERROR || result == Z_STREAM_ERROR ? compZlibFailed : compDamagedBlock;
}

// Rounds up to a multiple of grain: for 10240 and 4096, 14335 / 4096 is 3, which gives 12288.
DWORD RoundUp(DWORD size, DWORD grain) { return (size + grain - 1) / grain * grain; }

// A refused value leaves target as it was. The lower bound of 10 also keeps the output size in
// InflateBlock, block size less prefix, at 8 or more.
int SizeParam(DWORD& target, DWORD_PTR value) {
    if (value < SMALLEST_SIZE_PARAM || value > 0xFFFFFFFF)
        return compBadParam;
    target = static_cast<DWORD>(value);
    return compOK;
}

template <typename T>
int PointerParam(T*& target, DWORD_PTR value) {
    target = reinterpret_cast<T*>(value);
    return compOK;
}

int CallbackParam(CompCallback& target, DWORD_PTR value) {
    target = reinterpret_cast<CompCallback>(value);
    return compOK;
}

}  // namespace

int CCompressionLayer::Leave(int status) {
    m_status = status;
    return status;
}

bool CCompressionLayer::ReadyToRun() const {
    return m_initialised && m_plainBuffer && m_compressedBuffer && m_secondBufferSize && m_readCallback &&
           m_writeCallback;
}

// A source that claims more bytes than were asked for has written past the buffer.
int CCompressionLayer::ReadFromSource(BYTE* buffer, DWORD& count) {
    const DWORD requested = count;
    if (m_readCallback(buffer, &count, m_context) != 0 || count > requested)
        return compCallbackFailed;
    return compOK;
}

int CCompressionLayer::WriteToTarget(BYTE* buffer, DWORD count) {
    return m_writeCallback(buffer, &count, m_context) == 0 ? compOK : compCallbackFailed;
}

int CCompressionLayer::CompressAll(int level, ULONGLONG& storedBytes) {
    CBlockDeflater deflater(level);
    for (;;) {
        // A short read makes a short block and the loop goes on; a read of 0 bytes ends the run
        // with compOK.
        DWORD delivered = m_blockSize;
        if (const int status = ReadFromSource(m_plainBuffer, delivered); status != compOK || delivered == 0)
            return status;
        DWORD length = 0;
        if (const int status = deflater.Compress(m_plainBuffer, delivered, m_compressedBuffer, m_secondBufferSize, length);
            status != compOK)
            return status;
        storedBytes += length;
        if (const int status = WriteToTarget(m_compressedBuffer, length); status != compOK)
            return status;
    }
}

// The block's stored bytes come in pieces through the compressed-data buffer.
// The stream has to end exactly with the block's last byte and decode to no more
// than the block size, so a damaged block never runs into the next one or
// produces unbounded output.
int CCompressionLayer::InflateBlock(DWORD length) {
    const DWORD pieceSize = std::min(m_blockSize, m_secondBufferSize);
    const DWORD outputSize = m_blockSize - LENGTH_PREFIX_SIZE;
    DWORD unread = length;
    DWORD produced = 0;
    // inflateReset leaves the input fields alone, so bytes left over from an earlier damaged block
    // must be dropped here.
    m_stream.avail_in = 0;
    for (;;) {
        if (m_stream.avail_in == 0 && unread > 0) {
            DWORD count = std::min(unread, pieceSize);
            const DWORD requested = count;
            if (ReadFromSource(m_compressedBuffer, count) != compOK)
                return compCallbackFailed;
            // Fewer bytes than asked for count as the source ending inside the block, so a read
            // callback must fill the whole count while it still has data.
            if (count < requested)
                return compDamagedBlock;
            unread -= count;
            m_stream.next_in = m_compressedBuffer;
            m_stream.avail_in = count;
        }
        m_stream.next_out = m_plainBuffer;
        m_stream.avail_out = outputSize;
        const int result = inflate(&m_stream, Z_NO_FLUSH);
        const DWORD piece = outputSize - m_stream.avail_out;
        produced += piece;
        // Tested before the write, so no byte past the block size reaches the target. With a block
        // size of 10240, a full block can go out as 10238 bytes and then 2.
        if (produced > m_blockSize)
            return compDamagedBlock;
        if (piece > 0 && WriteToTarget(m_plainBuffer, piece) != compOK)
            return compCallbackFailed;
        if (result == Z_STREAM_END)
            return m_stream.avail_in == 0 && unread == 0 ? compOK : compDamagedBlock;
        if (result != Z_OK)
            return StatusOfInflate(result);
    }
}

int CCompressionLayer::DecompressBlock(bool& ended) {
    BYTE prefix[LENGTH_PREFIX_SIZE];
    DWORD count = LENGTH_PREFIX_SIZE;
    if (const int status = ReadFromSource(prefix, count); status != compOK)
        return status;
    // No bytes at all is a regular end of the data; a single byte is a length cut in half.
    if (count == 1)
        return compDamagedBlock;
    // The bytes 0x34 0x12 give 0x1234, a length of 4660.
    const DWORD length = count == 0 ? 0 : static_cast<DWORD>(prefix[0] | (prefix[1] << 8));
    ended = length == 0;
    if (ended)
        return compOK;
    if (inflateReset(&m_stream) != Z_OK)
        return compZlibFailed;
    return InflateBlock(length);
}

// The inflate state is made by the first run and serves every later one:
// each block resets it.
int CCompressionLayer::DecompressAll() {
    if (!m_inflating) {
        if (inflateInit2(&m_stream, RAW_DEFLATE_WINDOW_BITS) != Z_OK) {
            inflateEnd(&m_stream);
            return compZlibFailed;
        }
        m_inflating = true;
    }
    int status;
    bool ended = false;
    do
        status = DecompressBlock(ended);
    while (status == compOK && !ended);
    return status;
}

int CCompressionLayer::AllocateDecompressBuffer() {
    try {
        // The block size in force at Begin fixes the size of this buffer, so it has to be set
        // earlier. A compressed-data buffer the caller had set is replaced.
        m_ownBuffer.assign(RoundUp(m_blockSize, DECOMPRESS_BUFFER_GRAIN), 0);
    } catch (const std::bad_alloc&) {
        return compZlibFailed;
    }
    m_secondBufferSize = m_blockSize;
    m_compressedBuffer = m_ownBuffer.data();
    return compOK;
}

void CCompressionLayer::FreeDecompressBuffer() {
    // The caller may have set another buffer since Begin; that pointer is left alone.
    if (m_compressedBuffer == m_ownBuffer.data())
        m_compressedBuffer = nullptr;
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<BYTE>().swap(m_ownBuffer);
}

int CCompressionLayer::Init(int mode, DWORD guard) {
    if (guard != COMP_INTERFACE_GUARD)
        return Leave(compWrongGuard);
    // Callbacks, context and second buffer size survive Init; the two buffer pointers do not and
    // must be set again.
    m_mode = mode;
    m_blockSize = COMP_DEFAULT_BLOCK_SIZE;
    m_plainBuffer = nullptr;
    m_compressedBuffer = nullptr;
    m_initialised = true;
    return Leave(compOK);
}

int CCompressionLayer::Shutdown() {
    m_initialised = false;
    return Leave(compOK);
}

int CCompressionLayer::Begin(int) {
    if (!m_initialised || !m_plainBuffer)
        return Leave(compNotReady);
    EndInflate();
    m_status = compOK;
    switch (m_mode) {
    case compModeCompress: return Leave(m_compressedBuffer ? compOK : compNotReady);
    case compModeDecompress: return Leave(AllocateDecompressBuffer());
    default: return Leave(compUnknownMode);
    }
}

void CCompressionLayer::EndInflate() {
    if (m_inflating)
        inflateEnd(&m_stream);
    m_inflating = false;
    // A zeroed stream selects zlib's default allocator at the next inflateInit2.
    m_stream = z_stream{};
}

int CCompressionLayer::End() {
    // Comes before the test so that zlib's state is freed even after Shutdown, also when the
    // destructor calls End.
    EndInflate();
    if (!m_initialised)
        return Leave(compNotReady);
    if (m_mode == compModeDecompress)
        FreeDecompressBuffer();
    return Leave(compOK);
}

int CCompressionLayer::Compress(int level, ULONGLONG* storedBytes) {
    if (!ReadyToRun())
        return Leave(compNotReady);
    ULONGLONG stored = 0;
    const int status = CompressAll(level, stored);
    // Filled in on failure too; the count then includes a block whose write failed.
    if (storedBytes)
        *storedBytes = stored;
    return Leave(status);
}

int CCompressionLayer::Decompress(int) { return Leave(ReadyToRun() ? DecompressAll() : compNotReady); }

int CCompressionLayer::SetParam(int number, DWORD_PTR value) {
    if (!m_initialised)
        return Leave(compNotReady);
    switch (number) {
    case compParamBlockSize: return Leave(SizeParam(m_blockSize, value));
    case compParamSecondBufferSize: return Leave(SizeParam(m_secondBufferSize, value));
    case compParamContext: return Leave(PointerParam(m_context, value));
    case compParamReadCallback: return Leave(CallbackParam(m_readCallback, value));
    case compParamWriteCallback: return Leave(CallbackParam(m_writeCallback, value));
    case compParamPlainBuffer: return Leave(PointerParam(m_plainBuffer, value));
    case compParamStoredValue: m_storedValue = value; return Leave(compOK);
    case compParamCompressedBuffer: return Leave(PointerParam(m_compressedBuffer, value));
    default: return Leave(compBadParam);
    }
}
