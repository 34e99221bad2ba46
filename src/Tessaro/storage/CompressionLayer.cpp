#include "storage/CompressionLayer.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr int RAW_DEFLATE_WINDOW_BITS = -15;
constexpr int DEFLATE_MEMORY_LEVEL = 8;
constexpr DWORD LENGTH_PREFIX_SIZE = 2;
constexpr DWORD MAX_STORED_BLOCK = 0xFFFF;
constexpr DWORD SMALLEST_SIZE_PARAM = 10;
constexpr DWORD DECOMPRESS_BUFFER_GRAIN = 4096;

// One compression run at a time in the process: the layer is plain global state.
struct LayerState {
    bool initialised = false;
    int mode = compModeNone;
    DWORD blockSize = COMP_DEFAULT_BLOCK_SIZE;
    DWORD secondBufferSize = 0;
    void* context = nullptr;
    CompCallback readCallback = nullptr;
    CompCallback writeCallback = nullptr;
    BYTE* plainBuffer = nullptr;
    BYTE* compressedBuffer = nullptr;
    DWORD_PTR storedValue = 0;
    int status = compOK;
    z_stream stream{};
    std::vector<BYTE> ownBuffer;  // the compressed-data buffer Begin allocates for decompressing
};

LayerState g_layer;

int Leave(int status) {
    g_layer.status = status;
    return status;
}

bool ReadyToRun() {
    return g_layer.initialised && g_layer.plainBuffer && g_layer.compressedBuffer && g_layer.secondBufferSize &&
           g_layer.readCallback && g_layer.writeCallback;
}

// A source that claims more bytes than were asked for has written past the buffer.
int ReadFromSource(BYTE* buffer, DWORD& count) {
    const DWORD requested = count;
    if (g_layer.readCallback(buffer, &count, g_layer.context) != 0 || count > requested)
        return compCallbackFailed;
    return compOK;
}

int WriteToTarget(BYTE* buffer, DWORD count) {
    return g_layer.writeCallback(buffer, &count, g_layer.context) == 0 ? compOK : compCallbackFailed;
}

void StoreLe16(BYTE* bytes, DWORD value) {
    bytes[0] = static_cast<BYTE>(value);
    bytes[1] = static_cast<BYTE>(value >> 8);
}

// One block; delivered is 0 when the source is used up. The whole stream of the
// block has to fit the buffer and the u16 length at once, else zlib reports no
// end of stream and the block is refused.
int CompressBlock(DWORD& delivered, ULONGLONG& storedBytes) {
    z_stream& stream = g_layer.stream;
    if (deflateReset(&stream) != Z_OK)
        return compZlibFailed;
    delivered = g_layer.blockSize;
    if (const int status = ReadFromSource(g_layer.plainBuffer, delivered); status != compOK || delivered == 0)
        return status;
    stream.next_in = g_layer.plainBuffer;
    stream.avail_in = delivered;
    stream.next_out = g_layer.compressedBuffer + LENGTH_PREFIX_SIZE;
    stream.avail_out = std::min(g_layer.secondBufferSize - LENGTH_PREFIX_SIZE, MAX_STORED_BLOCK);
    if (deflate(&stream, Z_NO_FLUSH) != Z_OK || deflate(&stream, Z_FINISH) != Z_STREAM_END)
        return compZlibFailed;
    const DWORD length = static_cast<DWORD>(stream.total_out);
    StoreLe16(g_layer.compressedBuffer, length);
    storedBytes += length + LENGTH_PREFIX_SIZE;
    return WriteToTarget(g_layer.compressedBuffer, length + LENGTH_PREFIX_SIZE);
}

int CompressAll(int level, ULONGLONG& storedBytes) {
    z_stream& stream = g_layer.stream;
    if (deflateInit2(&stream, level, Z_DEFLATED, RAW_DEFLATE_WINDOW_BITS, DEFLATE_MEMORY_LEVEL,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        deflateEnd(&stream);
        return compZlibFailed;
    }
    int status;
    DWORD delivered = 0;
    do
        status = CompressBlock(delivered, storedBytes);
    while (status == compOK && delivered != 0);
    deflateEnd(&stream);
    return status;
}

int StatusOfInflate(int result) {
    return result == Z_MEM_ERROR || result == Z_STREAM_ERROR ? compZlibFailed : compDamagedBlock;
}

// The block's stored bytes come in pieces through the compressed-data buffer.
// The stream has to end exactly with the block's last byte and decode to no more
// than the block size, so a damaged block never runs into the next one or
// produces unbounded output.
int InflateBlock(DWORD length) {
    z_stream& stream = g_layer.stream;
    const DWORD pieceSize = std::min(g_layer.blockSize, g_layer.secondBufferSize);
    const DWORD outputSize = g_layer.blockSize - LENGTH_PREFIX_SIZE;
    DWORD unread = length;
    DWORD produced = 0;
    stream.avail_in = 0;
    for (;;) {
        if (stream.avail_in == 0 && unread > 0) {
            DWORD count = std::min(unread, pieceSize);
            const DWORD requested = count;
            if (ReadFromSource(g_layer.compressedBuffer, count) != compOK)
                return compCallbackFailed;
            if (count < requested)
                return compDamagedBlock;
            unread -= count;
            stream.next_in = g_layer.compressedBuffer;
            stream.avail_in = count;
        }
        stream.next_out = g_layer.plainBuffer;
        stream.avail_out = outputSize;
        const int result = inflate(&stream, Z_NO_FLUSH);
        const DWORD piece = outputSize - stream.avail_out;
        produced += piece;
        if (produced > g_layer.blockSize)
            return compDamagedBlock;
        if (piece > 0 && WriteToTarget(g_layer.plainBuffer, piece) != compOK)
            return compCallbackFailed;
        if (result == Z_STREAM_END)
            return stream.avail_in == 0 && unread == 0 ? compOK : compDamagedBlock;
        if (result != Z_OK)
            return StatusOfInflate(result);
    }
}

int DecompressBlock(bool& ended) {
    BYTE prefix[LENGTH_PREFIX_SIZE];
    DWORD count = LENGTH_PREFIX_SIZE;
    if (const int status = ReadFromSource(prefix, count); status != compOK)
        return status;
    if (count == 1)
        return compDamagedBlock;
    const DWORD length = count == 0 ? 0 : static_cast<DWORD>(prefix[0] | (prefix[1] << 8));
    ended = length == 0;
    if (ended)
        return compOK;
    if (inflateReset(&g_layer.stream) != Z_OK)
        return compZlibFailed;
    return InflateBlock(length);
}

int DecompressAll() {
    z_stream& stream = g_layer.stream;
    if (inflateInit2(&stream, RAW_DEFLATE_WINDOW_BITS) != Z_OK) {
        inflateEnd(&stream);
        return compZlibFailed;
    }
    int status;
    bool ended = false;
    do
        status = DecompressBlock(ended);
    while (status == compOK && !ended);
    inflateEnd(&stream);
    return status;
}

DWORD RoundUp(DWORD size, DWORD grain) { return (size + grain - 1) / grain * grain; }

int AllocateDecompressBuffer() {
    try {
        g_layer.ownBuffer.assign(RoundUp(g_layer.blockSize, DECOMPRESS_BUFFER_GRAIN), 0);
    } catch (const std::bad_alloc&) {
        return compZlibFailed;
    }
    g_layer.secondBufferSize = g_layer.blockSize;
    g_layer.compressedBuffer = g_layer.ownBuffer.data();
    return compOK;
}

void FreeDecompressBuffer() {
    if (g_layer.compressedBuffer == g_layer.ownBuffer.data())
        g_layer.compressedBuffer = nullptr;
    std::vector<BYTE>().swap(g_layer.ownBuffer);
}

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

int CompInit(int mode, DWORD guard) {
    if (guard != COMP_INTERFACE_GUARD)
        return Leave(compWrongGuard);
    g_layer.mode = mode;
    g_layer.blockSize = COMP_DEFAULT_BLOCK_SIZE;
    g_layer.plainBuffer = nullptr;
    g_layer.compressedBuffer = nullptr;
    g_layer.initialised = true;
    return Leave(compOK);
}

int CompShutdown() {
    g_layer.initialised = false;
    return Leave(compOK);
}

int CompGetStatus() { return g_layer.status; }

int CompBegin(int) {
    if (!g_layer.initialised || !g_layer.plainBuffer)
        return Leave(compNotReady);
    g_layer.stream = z_stream{};
    g_layer.status = compOK;
    switch (g_layer.mode) {
    case compModeCompress: return Leave(g_layer.compressedBuffer ? compOK : compNotReady);
    case compModeDecompress: return Leave(AllocateDecompressBuffer());
    default: return Leave(compUnknownMode);
    }
}

int CompEnd() {
    if (!g_layer.initialised)
        return Leave(compNotReady);
    if (g_layer.mode == compModeDecompress)
        FreeDecompressBuffer();
    else if (g_layer.mode == compModeCompress)
        deflateEnd(&g_layer.stream);
    return Leave(compOK);
}

int CompCompress(int level, ULONGLONG* storedBytes) {
    if (!ReadyToRun())
        return Leave(compNotReady);
    ULONGLONG stored = 0;
    const int status = CompressAll(level, stored);
    if (storedBytes)
        *storedBytes = stored;
    return Leave(status);
}

int CompDecompress(int) { return Leave(ReadyToRun() ? DecompressAll() : compNotReady); }

int CompSetParam(int number, DWORD_PTR value) {
    if (!g_layer.initialised)
        return Leave(compNotReady);
    switch (number) {
    case compParamBlockSize: return Leave(SizeParam(g_layer.blockSize, value));
    case compParamSecondBufferSize: return Leave(SizeParam(g_layer.secondBufferSize, value));
    case compParamContext: return Leave(PointerParam(g_layer.context, value));
    case compParamReadCallback: return Leave(CallbackParam(g_layer.readCallback, value));
    case compParamWriteCallback: return Leave(CallbackParam(g_layer.writeCallback, value));
    case compParamPlainBuffer: return Leave(PointerParam(g_layer.plainBuffer, value));
    case compParamStoredValue: g_layer.storedValue = value; return Leave(compOK);
    case compParamCompressedBuffer: return Leave(PointerParam(g_layer.compressedBuffer, value));
    default: return Leave(compBadParam);
    }
}
