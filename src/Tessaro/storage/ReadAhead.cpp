#include "storage/ReadAhead.h"

#include "ErrorRecord.h"

#include <algorithm>

namespace {

// Small files handed to the pool at once.
constexpr size_t kBatchFiles = 16;

}  // namespace

CReadAhead::~CReadAhead() {
    for (File& file : m_files)
        Withdraw(file.blocks);
}

void CReadAhead::Announce(const Source& file) { m_files.push_back({file.path, file.size, {}}); }

// The pool gets small files a batch at a time, once it has room for one.
void CReadAhead::TopUp() {
    if (m_held + kBatchFiles > m_pool.Window())
        return;
    std::vector<CCompressionPool::Block*> batch;
    while (m_held < m_pool.Window() && ReadBlock(batch)) {
        if (batch.size() == kBatchFiles) {
            m_pool.Submit(batch);
            batch.clear();
        }
    }
    if (!batch.empty())
        m_pool.Submit(batch);
}

bool CReadAhead::ReadBlock(std::vector<CCompressionPool::Block*>& batch) {
    while (m_reading < m_files.size()) {
        File& file = m_files[m_reading];
        if (file.size <= CCompressionPool::BlockSize) {
            std::unique_ptr<CCompressionPool::Block> block = m_pool.TakeBlock();
            block->sourcePath = file.path;
            block->sourceSize = file.size;
            batch.push_back(block.get());
            file.blocks.push_back(std::move(block));
            ++m_held;
            ++m_reading;
            return true;
        }
        try {
            if (!m_source.IsOpen())
                m_source.Open(file.path, 0);
            if (m_source.GetBytesLeft() > 0) {
                std::unique_ptr<CCompressionPool::Block> block = m_pool.TakeBlock();
                block->length = m_source.ReadWindow(block->plain, CCompressionPool::BlockSize);
                m_pool.Submit(*block);
                file.blocks.push_back(std::move(block));
                ++m_held;
                return true;
            }
        } catch (const _Error&) {
        }
        m_source.Close();
        ++m_reading;
    }
    return false;
}

std::deque<CReadAhead::File>::iterator CReadAhead::Find(LPCSTR path) {
    return std::find_if(m_files.begin(), m_files.end(), [&](const File& file) { return file.path == path; });
}

const CCompressionPool::Block* CReadAhead::WholeFile(LPCSTR path) {
    const auto found = Find(path);
    if (found == m_files.end() || found->size > CCompressionPool::BlockSize || found->blocks.empty())
        return nullptr;
    CCompressionPool::Block& block = *found->blocks.front();
    m_pool.Wait(block);
    if (block.sourceRead)
        return &block;
    Withdraw(found->blocks);
    return nullptr;
}

CReadAhead::Blocks CReadAhead::Take(LPCSTR path) {
    const auto found = Find(path);
    if (found == m_files.end())
        return {};
    const auto passed = static_cast<size_t>(found - m_files.begin());
    for (auto file = m_files.begin(); file != found; ++file)
        Withdraw(file->blocks);
    Blocks blocks = std::move(found->blocks);
    m_held -= blocks.size();
    if (m_reading <= passed)
        m_source.Close();
    m_reading = m_reading > passed ? m_reading - passed - 1 : 0;
    m_files.erase(m_files.begin(), found + 1);
    return blocks;
}

void CReadAhead::Withdraw(Blocks& blocks) {
    m_held -= blocks.size();
    m_pool.WithdrawAll(blocks);
}
