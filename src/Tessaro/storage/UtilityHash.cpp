#include "storage/UtilityHash.h"

#include "storage/StoredHashTable.h"

#include "platform/Text.h"

#include <cstring>
#include <new>

DWORD HashBucket(LPCSTR key) {
    WORD sum = 0;
    for (const char* byte = key; *byte; ++byte)
        sum = static_cast<WORD>(sum + static_cast<signed char>(*byte));
    return sum % kHashBuckets;
}

namespace {

HASHNODE* FindExact(HASHNODE* const* table, LPCSTR key) {
    for (HASHNODE* node = table[HashBucket(key)]; node; node = node->next) {
        if (std::strcmp(node->key, key) == 0)
            return node;
    }
    return nullptr;
}

}  // namespace

int HashAdd(HASHNODE** table, LPCSTR key, DWORD value) {
    if (!table || !key)
        return HASH_NO_TABLE;
    if (FindExact(table, key))
        return HASH_KEY_EXISTS;
    const size_t size = std::strlen(key) + 1;
    char* copy = new (std::nothrow) char[size];
    auto* node = copy ? new (std::nothrow) HASHNODE{copy, value, nullptr} : nullptr;
    if (!node) {
        delete[] copy;
        return HASH_NO_MEMORY;
    }
    std::memcpy(copy, key, size);
    HASHNODE*& head = table[HashBucket(key)];
    node->next = head;
    head = node;
    return 0;
}

int HashSetValue(HASHNODE** table, LPCSTR key, DWORD value) {
    HASHNODE* node = table && key ? FindExact(table, key) : nullptr;
    if (!node)
        return HASH_NO_TABLE;
    node->value = value;
    return 0;
}

DWORD HashFindNoCase(HASHNODE* const* table, LPCSTR key) {
    if (!table || !key)
        return 0;
    for (const HASHNODE* node = table[HashBucket(key)]; node; node = node->next) {
        if (lstrcmpiA(node->key, key) == 0)
            return node->value;
    }
    return 0;
}

DWORD HashCount(HASHNODE* const* table) {
    DWORD count = 0;
    for (DWORD bucket = 0; table && bucket < kHashBuckets; ++bucket) {
        for (const HASHNODE* node = table[bucket]; node; node = node->next)
            ++count;
    }
    return count;
}

void HashFree(HASHNODE** table) {
    for (DWORD bucket = 0; table && bucket < kHashBuckets; ++bucket) {
        while (HASHNODE* node = table[bucket]) {
            table[bucket] = node->next;
            delete[] node->key;
            delete node;
        }
    }
}

namespace {

using Chain = CStoredHashTable::Chain;

// The one iteration under way in the process.
struct HashCursor {
    DWORD bucket = kHashBuckets;
    Chain chain;
};
HashCursor g_cursor;

CRecordView FirstNodeFrom(const CRecordView& buckets, DWORD bucket) {
    for (; bucket < kHashBuckets; ++bucket) {
        g_cursor = {bucket, Chain(buckets, bucket)};
        if (!g_cursor.chain.AtEnd())
            return g_cursor.chain.Node(buckets);
    }
    g_cursor = {};
    return {};
}

}  // namespace

DWORD HashFindNoCase(const CRecordView& buckets, LPCSTR key) {
    if (!key || buckets.IsNone())
        return 0;
    for (Chain chain(buckets, HashBucket(key)); !chain.AtEnd(); chain.Step(buckets)) {
        const CRecordView node = chain.Node(buckets);
        if (lstrcmpiA(node.String(HashNode::Key), key) == 0)
            return node.Get(HashNode::Value);
    }
    return 0;
}

DWORD HashCount(const CRecordView& buckets) {
    DWORD count = 0;
    for (DWORD bucket = 0; !buckets.IsNone() && bucket < kHashBuckets; ++bucket) {
        for (Chain chain(buckets, bucket); !chain.AtEnd(); chain.Step(buckets))
            ++count;
    }
    return count;
}

CRecordView HashIterate(const CRecordView& buckets, int mode) {
    if (buckets.IsNone())
        return {};
    if (mode == HASH_ITERATE_FIRST)
        return FirstNodeFrom(buckets, 0);
    if (mode != HASH_ITERATE_NEXT || g_cursor.chain.AtEnd())
        return {};
    g_cursor.chain.Step(buckets);
    return g_cursor.chain.AtEnd() ? FirstNodeFrom(buckets, g_cursor.bucket + 1) : g_cursor.chain.Node(buckets);
}
