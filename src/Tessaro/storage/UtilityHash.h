// The engine's name hash tables: an array of bucket heads, each the chain of
// the nodes whose key falls into that bucket, the latest insertion first.
// Keys are found without regard to case, but only in the bucket of the exact
// key given.
#pragma once

#include "platform/Base.h"

constexpr int HASH_BUCKETS = 71;

constexpr int HASH_KEY_EXISTS = -206;
constexpr int HASH_NO_TABLE = -207;
constexpr int HASH_NO_MEMORY = -119;

// A node of a table being built; values are offsets of stored records.
struct HASHNODE {
    LPSTR key;  // a private heap copy
    DWORD value;
    HASHNODE* next;
};

// The bytes of the key, each taken as a signed value, summed in 16 bits that
// wrap; that sum, unsigned, modulo the bucket count.
int HashBucket(LPCSTR key, int buckets);

// 0; HASH_KEY_EXISTS when the exact key is in its bucket already (nothing is
// inserted); HASH_NO_TABLE without a table or key; HASH_NO_MEMORY.
int HashAdd(HASHNODE** table, int buckets, LPCSTR key, DWORD value);
// 0, or HASH_NO_TABLE when the exact key is not there or there is no table.
int HashSetValue(HASHNODE** table, int buckets, LPCSTR key, DWORD value);
// The value of the first node of the key's bucket whose key matches without
// case; 0 when none, and for a null table or key.
DWORD HashFindNoCase(HASHNODE* const* table, int buckets, LPCSTR key);
DWORD HashCount(HASHNODE* const* table, int buckets);
// Frees every node and key copy; the bucket heads become null.
void HashFree(HASHNODE** table, int buckets);

// Stored tables: buckets u32 heads at offset table of a block, each the offset
// of a 12-byte node (key text, value, next node), all offsets from the block's
// start, 0 for none. Offsets that leave the block, keys without their NUL
// inside it and chains longer than the block can hold end a walk as if the
// chain ended there.
constexpr DWORD HASH_NODE_KEY = 0;
constexpr DWORD HASH_NODE_VALUE = 4;
constexpr DWORD HASH_NODE_NEXT = 8;
constexpr DWORD HASH_NODE_SIZE = 12;

DWORD HashFindNoCase(const BYTE* block, DWORD size, DWORD table, int buckets, LPCSTR key);
DWORD HashCount(const BYTE* block, DWORD size, DWORD table, int buckets);

constexpr int HASH_ITERATE_FIRST = 1;
constexpr int HASH_ITERATE_NEXT = 2;
// The offset of the first node of the first non-empty bucket (mode 1), or of
// the node after the last one returned (mode 2): along its chain, else the
// head of the next non-empty bucket. 0 at the end and for any other mode.
// The cursor is one for the whole process: one iteration at a time.
DWORD HashIterate(const BYTE* block, DWORD size, DWORD table, int buckets, int mode);
