// The engine's name hash tables: 71 bucket heads, each the chain of the nodes
// whose key falls into that bucket, the latest insertion first.
// Keys are found without regard to case, but only in the bucket of the exact
// key given.
#pragma once

#include "storage/RecordView.h"

// The bucket of a key: its bytes, each taken as a signed value, summed in 16
// bits that wrap; that sum, unsigned, modulo kHashBuckets.
DWORD HashBucket(LPCSTR key);

constexpr int HASH_KEY_EXISTS = -206;
constexpr int HASH_NO_TABLE = -207;
constexpr int HASH_NO_MEMORY = -119;

// A node of a table being built; values are offsets of stored records.
struct HASHNODE {
    LPSTR key;  // a private heap copy
    DWORD value;
    HASHNODE* next;
};

// Tables being built: arrays of kHashBuckets heads.
// 0; HASH_KEY_EXISTS when the exact key is in its bucket already (nothing is
// inserted); HASH_NO_TABLE without a table or key; HASH_NO_MEMORY.
int HashAdd(HASHNODE** table, LPCSTR key, DWORD value);
// 0, or HASH_NO_TABLE when the exact key is not there or there is no table.
int HashSetValue(HASHNODE** table, LPCSTR key, DWORD value);
// The value of the first node of the key's bucket whose key matches without
// case; 0 when none, and for a null table or key.
DWORD HashFindNoCase(HASHNODE* const* table, LPCSTR key);
DWORD HashCount(HASHNODE* const* table);
// Frees every node and key copy; the bucket heads become null.
void HashFree(HASHNODE** table);

// Stored tables: buckets is the window of the kHashBuckets u32 heads, each the
// offset of a HashNode in the same block, followed with CStoredHashTable::Chain:
// a reference outside the block, a node without a key that ends inside it, or a
// chain that runs in a circle, is errCABCorrupted.
DWORD HashFindNoCase(const CRecordView& buckets, LPCSTR key);
DWORD HashCount(const CRecordView& buckets);

constexpr int HASH_ITERATE_FIRST = 1;
constexpr int HASH_ITERATE_NEXT = 2;
// The first node of the first non-empty bucket (mode 1), or the node after the
// one last returned (mode 2): along its chain, else the head of the next
// non-empty bucket. None at the end and for any other mode. The cursor is one
// for the whole process: one iteration at a time.
CRecordView HashIterate(const CRecordView& buckets, int mode);
