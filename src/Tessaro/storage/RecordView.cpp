#include "storage/RecordView.h"

#include "ErrorRecord.h"

#include <cstring>
#include <utility>

CRecordView::CRecordView(CabinetBlock block, const RecordContext& context) : m_context(context) {
    if (!block || block->size() > 0xFFFFFFFFu)
        Corrupted();
    m_size = static_cast<DWORD>(block->size());
    if (const void* lastZero = m_size ? memrchr(block->data(), 0, m_size) : nullptr)
        m_stringsEnd = static_cast<DWORD>(static_cast<const BYTE*>(lastZero) - block->data()) + 1;
    m_block = std::move(block);
}

CRecordView::CRecordView(const CRecordView& whole, DWORD offset, DWORD size)
    : m_block(whole.m_block), m_offset(offset), m_size(size), m_stringsEnd(whole.m_stringsEnd),
      m_context(whole.m_context) {}

CRecordView CRecordView::None() const {
    CRecordView none;
    none.m_context = m_context;
    return none;
}

void CRecordView::Corrupted() { throw _Error("", errCABCorrupted); }

const BYTE* CRecordView::Bytes(DWORD at, DWORD count) const {
    if (!m_block || ULONGLONG{at} + count > m_size)
        Corrupted();
    return m_block->data() + m_offset + at;
}

CRecordView CRecordView::Slice(ULONGLONG offset, ULONGLONG size) const {
    if (!m_block || offset > m_block->size() || size > m_block->size() - offset)
        Corrupted();
    return CRecordView(*this, static_cast<DWORD>(offset), static_cast<DWORD>(size));
}

LPCSTR CRecordView::StringAt(DWORD offset) const {
    if (offset == 0)
        return nullptr;
    if (!m_block || offset >= m_stringsEnd)
        Corrupted();
    return reinterpret_cast<LPCSTR>(m_block->data() + offset);
}

CRecordView CRecordView::RecordAt(DWORD offset, DWORD size) const {
    return offset == 0 ? None() : Slice(offset, size);
}

CRecordView CRecordView::TableAt(DWORD offset, DWORD count, DWORD entrySize) const {
    if (count == 0)
        return None();
    if (offset == 0)
        Corrupted();
    return Slice(offset, ULONGLONG{count} * entrySize);
}

CRecordView CRecordView::Element(DWORD index, DWORD entrySize) const {
    const ULONGLONG at = ULONGLONG{index} * entrySize;
    if (at + entrySize > m_size)
        Corrupted();
    return Slice(m_offset + at, entrySize);
}
