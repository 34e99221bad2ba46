// CCompressionPipeline: one file compressed on a pool. The caller's thread
// reads the file's blocks in order and writes their stored forms in order,
// while up to the pool's window of blocks are compressed on its threads and
// the files after it are read ahead; the stored bytes are those one thread
// would write. A failure on either side ends the run: the blocks still in the
// pool are taken back first, so no thread works on for a run that is gone.
#pragma once

#include "storage/CompressionPool.h"
#include "storage/ReadAhead.h"

#include <functional>

class CCompressionPipeline {
public:
    // Fills the buffer with up to count bytes; answers the bytes, 0 at the end.
    using Read = std::function<DWORD(BYTE* buffer, DWORD count)>;
    using Write = std::function<void(const BYTE* stored, DWORD length)>;

    explicit CCompressionPipeline(CCompressionPool& pool) : m_pool(pool) {}
    CCompressionPipeline(const CCompressionPipeline&) = delete;
    CCompressionPipeline& operator=(const CCompressionPipeline&) = delete;
    ~CCompressionPipeline();

    // Compresses the bytes read until read answers 0. path: the plain file
    // read, whose blocks may have been read ahead; null for another source.
    // A file of bytes that fit one block, not read ahead, is compressed on
    // the caller's thread. Answers a status of the layer: compOK, or the
    // first failure of a block.
    int Run(LPCSTR path, ULONGLONG bytes, const Read& read, const Write& write);

private:
    bool ReadBlock(const Read& read, bool here);
    bool TakeReadAhead(CCompressionPool::Block& block);
    int WriteOldest(const Write& write);

    CCompressionPool& m_pool;
    // The file's blocks read ahead, oldest first; those from m_nextAhead on
    // are not yet read again.
    CCompressionPool::Blocks m_ahead;
    size_t m_nextAhead = 0;
    // Handed in and not yet written, oldest first.
    CCompressionPool::Blocks m_out;
};
