/*
 * Compresses one source block by block with the help of the pool's threads. Run fills m_out up to
 * the pool's window, then waits for the front block, writes it and refills, so the output follows
 * the reading order whichever block finishes first. Blocks go back to the pool once written, or
 * through the destructor when a run ends early.
 */
#include "storage/CompressionPipeline.h"

#include "storage/CompressionLayer.h"

#include <cstring>

CCompressionPipeline::~CCompressionPipeline() {
    // Pool threads may still be working on these blocks, so they have to be withdrawn before they
    // can be reused.
    m_pool.WithdrawAll(m_ahead);
    m_pool.WithdrawAll(m_out);
}

int CCompressionPipeline::Run(LPCSTR path, ULONGLONG bytes, const Read& read, const Write& write) {
    CReadAhead& readAhead = m_pool.ReadAhead();
    if (path)
        m_ahead = readAhead.Take(path);
    const bool here = bytes <= CCompressionPool::BlockSize && m_ahead.empty();
    readAhead.TopUp();
    bool ended = false;
    for (;;) {
        while (!ended && m_out.size() < m_pool.Window())
            ended = !ReadBlock(read, here);
        if (m_out.empty())
            return compOK;
        readAhead.TopUp();
        if (const int status = WriteOldest(write); status != compOK)
            return status;
    }
}

// False at the end of the source.
bool CCompressionPipeline::ReadBlock(const Read& read, bool here) {
    std::unique_ptr<CCompressionPool::Block> block = m_pool.TakeBlock();
    block->length = read(block->plain, CCompressionPool::BlockSize);
    if (block->length == 0) {
        m_pool.GiveBack(std::move(block));
        return false;
    }
    if (TakeReadAhead(*block)) {
        m_pool.GiveBack(std::move(block));
        return true;
    }
    if (here)
        m_pool.CompressHere(*block);
    else
        m_pool.Submit(*block);
    m_out.push_back(std::move(block));
    return true;
}

// The block read ahead at this place of the file goes on in place of the one
// just read when their bytes are the same.
bool CCompressionPipeline::TakeReadAhead(CCompressionPool::Block& block) {
    if (m_nextAhead == m_ahead.size())
        return false;
    // The entry left behind is null, which WithdrawAll skips.
    std::unique_ptr<CCompressionPool::Block> ahead = std::move(m_ahead[m_nextAhead++]);
    if (ahead->length == block.length && std::memcmp(ahead->plain, block.plain, block.length) == 0) {
        // It may still be waiting or compressing; WriteOldest waits for it.
        m_out.push_back(std::move(ahead));
        return true;
    }
    m_pool.Withdraw(*ahead);
    m_pool.GiveBack(std::move(ahead));
    return false;
}

int CCompressionPipeline::WriteOldest(const Write& write) {
    CCompressionPool::Block& block = *m_out.front();
    m_pool.Wait(block);
    // The failed block stays in m_out for the destructor to give back.
    if (block.status != compOK)
        return block.status;
    write(block.stored, block.storedLength);
    m_pool.GiveBack(std::move(m_out.front()));
    m_out.erase(m_out.begin());
    return compOK;
}
