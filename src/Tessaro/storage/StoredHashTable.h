// CStoredHashTable: a 71-bucket name hash table as it lies in a loaded
// descriptor (the file-group and component tables of the head, the table of the
// text substitutions): bucket heads, then chains of HashNodes. Chain is the one
// walk of such a chain; the stored-table utilities (HashFindNoCase, HashCount,
// HashIterate) follow their chains with it too.
#pragma once

#include "storage/ChainGuard.h"
#include "storage/RecordView.h"

#include <vector>

class CStoredHashTable {
public:
    struct Entry {
        LPCSTR key;
        DWORD value;  // offset of the record, from the start of the block
    };

    // The chain of one bucket, node by node. heads is the window of the bucket
    // heads; a node is read through it (references resolve in its block). A
    // node outside the block, a 0 key or one that does not end inside the
    // block, or a chain that comes back to one of its own nodes is corrupt
    // (errCABCorrupted).
    class Chain {
    public:
        Chain() = default;  // at its end
        Chain(const CRecordView& heads, DWORD bucket);

        bool AtEnd() const { return m_at == 0; }
        CRecordView Node(const CRecordView& heads) const;
        void Step(const CRecordView& heads);

    private:
        DWORD m_at = 0;
        CChainGuard m_guard{0};
    };

    // The bucket heads lie at headsAt in the block of the view.
    CStoredHashTable(CRecordView block, DWORD headsAt);

    // Every node in the stored iteration order: bucket by bucket, each chain
    // from its head. Besides what Chain refuses, a 0 value and a node that two
    // chains share are corrupt: the entries are never more than the nodes the
    // block holds.
    std::vector<Entry> Entries() const;

private:
    CRecordView m_block;
    DWORD m_headsAt;
};
