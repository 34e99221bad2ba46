// CStoredHashTable: a 71-bucket name hash table as it lies in a loaded
// descriptor (the file-group and component tables of the head, the table of the
// text substitutions): bucket heads, then chains of HashNodes.
#pragma once

#include "storage/RecordView.h"

#include <vector>

class CStoredHashTable {
public:
    struct Entry {
        LPCSTR key;
        DWORD value;  // offset of the record, from the start of the block
    };

    // The bucket heads lie at headsAt in the block of the view.
    CStoredHashTable(CRecordView block, DWORD headsAt);

    // Every node in the stored iteration order: bucket by bucket, each chain
    // from its head. A node outside the block, a key that does not end inside
    // it, a 0 key or value, or a chain that comes back to one of its own nodes
    // is corrupt (errCABCorrupted).
    std::vector<Entry> Entries() const;

private:
    CRecordView m_block;
    DWORD m_headsAt;
};
