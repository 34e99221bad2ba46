#include "storage/BlockDeflater.h"

#include "storage/CompressionLayer.h"

#include <algorithm>

namespace {

constexpr int RAW_DEFLATE_WINDOW_BITS = -15;
constexpr int DEFLATE_MEMORY_LEVEL = 8;
constexpr DWORD MAX_STORED_BLOCK = 0xFFFF;

void StoreLe16(BYTE* bytes, DWORD value) {
    bytes[0] = static_cast<BYTE>(value);
    bytes[1] = static_cast<BYTE>(value >> 8);
}

}  // namespace

CBlockDeflater::CBlockDeflater(int level)
    : m_ready(deflateInit2(&m_stream, level, Z_DEFLATED, RAW_DEFLATE_WINDOW_BITS, DEFLATE_MEMORY_LEVEL,
                           Z_DEFAULT_STRATEGY) == Z_OK) {}

CBlockDeflater::~CBlockDeflater() { deflateEnd(&m_stream); }

// The whole stream of the block has to fit the room at once, else zlib
// reports no end of stream and the block is refused.
int CBlockDeflater::Compress(const BYTE* plain, DWORD length, BYTE* stored, DWORD capacity, DWORD& storedLength) {
    storedLength = 0;
    if (!m_ready || capacity <= LengthPrefixSize || deflateReset(&m_stream) != Z_OK)
        return compZlibFailed;
    m_stream.next_in = const_cast<BYTE*>(plain);
    m_stream.avail_in = length;
    m_stream.next_out = stored + LengthPrefixSize;
    m_stream.avail_out = std::min(capacity - LengthPrefixSize, MAX_STORED_BLOCK);
    if (deflate(&m_stream, Z_NO_FLUSH) != Z_OK || deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
        return compZlibFailed;
    const auto deflated = static_cast<DWORD>(m_stream.total_out);
    StoreLe16(stored, deflated);
    storedLength = deflated + LengthPrefixSize;
    return compOK;
}
