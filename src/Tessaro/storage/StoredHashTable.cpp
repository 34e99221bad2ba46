#include "storage/StoredHashTable.h"

#include <unordered_set>
#include <utility>

CStoredHashTable::Chain::Chain(const CRecordView& heads, DWORD bucket)
    : m_at(heads.Get(TableEntry(bucket))), m_guard(m_at) {}

CRecordView CStoredHashTable::Chain::Node(const CRecordView& heads) const {
    const CRecordView node = heads.RecordAt(m_at, HashNode::Size);
    if (!node.String(HashNode::Key))
        CRecordView::Corrupted();
    return node;
}

void CStoredHashTable::Chain::Step(const CRecordView& heads) {
    m_at = Node(heads).Get(HashNode::Next);
    if (m_at != 0)
        m_guard.Step(m_at);
}

CStoredHashTable::CStoredHashTable(CRecordView block, DWORD headsAt)
    : m_block(std::move(block)), m_headsAt(headsAt) {}

std::vector<CStoredHashTable::Entry> CStoredHashTable::Entries() const {
    const CRecordView heads = m_block.RecordAt(m_headsAt, kHashTableSize);
    std::vector<Entry> entries;
    std::unordered_set<DWORD> nodes;
    for (DWORD bucket = 0; bucket < kHashBuckets; ++bucket) {
        for (Chain chain(heads, bucket); !chain.AtEnd(); chain.Step(heads)) {
            const CRecordView node = chain.Node(heads);
            const Entry entry{node.String(HashNode::Key), node.Get(HashNode::Value)};
            if (entry.value == 0 || !nodes.insert(node.GetOffset()).second)
                CRecordView::Corrupted();
            entries.push_back(entry);
        }
    }
    return entries;
}
