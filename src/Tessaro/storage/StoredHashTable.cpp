#include "storage/StoredHashTable.h"

#include "storage/ChainGuard.h"

#include <utility>

CStoredHashTable::CStoredHashTable(CRecordView block, DWORD headsAt)
    : m_block(std::move(block)), m_headsAt(headsAt) {}

std::vector<CStoredHashTable::Entry> CStoredHashTable::Entries() const {
    const CRecordView heads = m_block.RecordAt(m_headsAt, kHashTableSize);
    std::vector<Entry> entries;
    for (DWORD bucket = 0; bucket < kHashBuckets; ++bucket) {
        DWORD at = heads.Get(TableEntry(bucket));
        CChainGuard guard(at);
        while (at != 0) {
            const CRecordView node = m_block.RecordAt(at, HashNode::Size);
            const Entry entry{node.String(HashNode::Key), node.Get(HashNode::Value)};
            if (!entry.key || entry.value == 0)
                CRecordView::Corrupted();
            entries.push_back(entry);
            at = node.Get(HashNode::Next);
            guard.Step(at);
        }
    }
    return entries;
}
