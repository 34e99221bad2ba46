#include "storage/ReadAhead.h"

#include "ErrorRecord.h"

#include <algorithm>

CReadAhead::~CReadAhead() {
    for (File& file : m_files)
        Withdraw(file.blocks);
}

void CReadAhead::Announce(const std::vector<CString>& paths) {
    for (const CString& path : paths)
        m_files.push_back({path, {}});
}

void CReadAhead::TopUp() {
    while (m_held < m_pool.Window() && ReadBlock()) {
    }
}

// False when nothing is left to read ahead.
bool CReadAhead::ReadBlock() {
    while (m_reading < m_files.size()) {
        File& file = m_files[m_reading];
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

CReadAhead::Blocks CReadAhead::Take(LPCSTR path) {
    const auto found = std::find_if(m_files.begin(), m_files.end(), [&](const File& file) { return file.path == path; });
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
