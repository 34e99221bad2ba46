#include "storage/StoredHashTable.h"

#include "storage/ChainGuard.h"

#include "platform/Text.h"

#include <utility>

CStoredHashTable::CStoredHashTable(CRecordView block, DWORD headsAt)
    : m_block(std::move(block)), m_headsAt(headsAt) {
    m_block.RecordAt(headsAt, kHashTableSize);
}

template <class Visit>
void CStoredHashTable::WalkBucket(DWORD bucket, Visit visit) const {
    const CRecordView heads = m_block.RecordAt(m_headsAt, kHashTableSize);
    DWORD at = heads.Get(TableEntry(bucket));
    CChainGuard guard(at);
    while (at != 0) {
        const CRecordView node = m_block.RecordAt(at, HashNode::Size);
        const Entry entry{node.String(HashNode::Key), node.Get(HashNode::Value)};
        if (!entry.key || entry.value == 0)
            CRecordView::Corrupted();
        if (visit(entry))
            return;
        at = node.Get(HashNode::Next);
        guard.Step(at);
    }
}

std::vector<CStoredHashTable::Entry> CStoredHashTable::Entries() const {
    std::vector<Entry> entries;
    for (DWORD bucket = 0; bucket < kHashBuckets; ++bucket) {
        WalkBucket(bucket, [&](const Entry& entry) {
            entries.push_back(entry);
            return false;
        });
    }
    return entries;
}

DWORD CStoredHashTable::Find(LPCSTR name) const {
    DWORD value = 0;
    if (!name)
        return value;
    WalkBucket(NameBucket(name), [&](const Entry& entry) {
        if (lstrcmpiA(entry.key, name) != 0)
            return false;
        value = entry.value;
        return true;
    });
    return value;
}
