#include "StoredTree.h"

void CStoredTree::Visit(const CRecordView& record) {
    if (record.IsNone() || !m_visited.insert(record.GetOffset()).second)
        CRecordView::Corrupted();
}

void CStoredTree::CheckNames(const CRecordView& owner, RefField table, DWORD count) {
    if (count == 0)
        return;
    const CRecordView names = owner.Table(table, count, kTableEntrySize);
    Visit(names);
    for (DWORD i = 0; i < count; ++i) {
        if (names.String(TableEntry(i)) == nullptr)
            CRecordView::Corrupted();
    }
}
