#include "storage/CompressionPipeline.h"

#include "storage/CompressionLayer.h"

CCompressionPipeline::~CCompressionPipeline() {
    for (auto& block : m_out) {
        m_pool.Withdraw(*block);
        m_pool.GiveBack(std::move(block));
    }
}

int CCompressionPipeline::Run(ULONGLONG bytes, const Read& read, const Write& write) {
    const bool here = bytes <= CCompressionPool::BlockSize;
    bool ended = false;
    for (;;) {
        while (!ended && m_out.size() < m_pool.Window())
            ended = !ReadBlock(read, here);
        if (m_out.empty())
            return compOK;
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
    if (here)
        m_pool.CompressHere(*block);
    else
        m_pool.Submit(*block);
    m_out.push_back(std::move(block));
    return true;
}

int CCompressionPipeline::WriteOldest(const Write& write) {
    CCompressionPool::Block& block = *m_out.front();
    m_pool.Wait(block);
    if (block.status != compOK)
        return block.status;
    write(block.stored, block.storedLength);
    m_pool.GiveBack(std::move(m_out.front()));
    m_out.pop_front();
    return compOK;
}
