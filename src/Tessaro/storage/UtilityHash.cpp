#include "UtilityHash.h"

#include "platform/Text.h"

#include <cstring>
#include <new>

int HashBucket(LPCSTR key, int buckets) {
    uint16_t sum = 0;
    for (const char* byte = key; *byte; ++byte)
        sum = static_cast<uint16_t>(sum + static_cast<int8_t>(*byte));
    return sum % buckets;
}

namespace {

bool IsTable(const void* table, int buckets, LPCSTR key) { return table && buckets > 0 && key; }

HASHNODE* FindExact(HASHNODE* const* table, int buckets, LPCSTR key) {
    for (HASHNODE* node = table[HashBucket(key, buckets)]; node; node = node->next) {
        if (std::strcmp(node->key, key) == 0)
            return node;
    }
    return nullptr;
}

}  // namespace

int HashAdd(HASHNODE** table, int buckets, LPCSTR key, DWORD value) {
    if (!IsTable(table, buckets, key))
        return HASH_NO_TABLE;
    if (FindExact(table, buckets, key))
        return HASH_KEY_EXISTS;
    const size_t size = std::strlen(key) + 1;
    char* copy = new (std::nothrow) char[size];
    auto* node = copy ? new (std::nothrow) HASHNODE{copy, value, nullptr} : nullptr;
    if (!node) {
        delete[] copy;
        return HASH_NO_MEMORY;
    }
    std::memcpy(copy, key, size);
    HASHNODE*& head = table[HashBucket(key, buckets)];
    node->next = head;
    head = node;
    return 0;
}

int HashSetValue(HASHNODE** table, int buckets, LPCSTR key, DWORD value) {
    HASHNODE* node = IsTable(table, buckets, key) ? FindExact(table, buckets, key) : nullptr;
    if (!node)
        return HASH_NO_TABLE;
    node->value = value;
    return 0;
}

DWORD HashFindNoCase(HASHNODE* const* table, int buckets, LPCSTR key) {
    if (!IsTable(table, buckets, key))
        return 0;
    for (const HASHNODE* node = table[HashBucket(key, buckets)]; node; node = node->next) {
        if (lstrcmpiA(node->key, key) == 0)
            return node->value;
    }
    return 0;
}

DWORD HashCount(HASHNODE* const* table, int buckets) {
    DWORD count = 0;
    for (int bucket = 0; table && bucket < buckets; ++bucket) {
        for (const HASHNODE* node = table[bucket]; node; node = node->next)
            ++count;
    }
    return count;
}

void HashFree(HASHNODE** table, int buckets) {
    for (int bucket = 0; table && bucket < buckets; ++bucket) {
        while (HASHNODE* node = table[bucket]) {
            table[bucket] = node->next;
            delete[] node->key;
            delete node;
        }
    }
}

namespace {

// Reads the stored bytes of one table, refusing whatever lies outside the block.
class StoredTable {
public:
    StoredTable(const BYTE* block, DWORD size, DWORD table, int buckets)
        : m_block(block), m_size(size), m_table(table), m_buckets(block && buckets > 0 ? buckets : 0) {}

    int Buckets() const { return m_buckets; }
    // Every node is 12 bytes of the block, so a longer walk has met a loop.
    DWORD MaxNodes() const { return m_size / HASH_NODE_SIZE; }

    DWORD Head(int bucket) const { return Node(Word(m_table + 4ull * static_cast<unsigned>(bucket))); }
    DWORD Next(DWORD node) const { return Node(Word(node + HASH_NODE_NEXT)); }
    DWORD Value(DWORD node) const { return Word(node + HASH_NODE_VALUE); }
    LPCSTR Key(DWORD node) const {
        const DWORD key = Word(node + HASH_NODE_KEY);
        if (key == 0 || key >= m_size || !std::memchr(m_block + key, 0, m_size - key))
            return nullptr;
        return reinterpret_cast<LPCSTR>(m_block + key);
    }

private:
    DWORD Word(unsigned long long offset) const {
        if (!m_block || offset + 4 > m_size)
            return 0;
        const BYTE* bytes = m_block + offset;
        return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<DWORD>(bytes[3]) << 24;
    }
    DWORD Node(DWORD offset) const { return offset && offset + static_cast<unsigned long long>(HASH_NODE_SIZE) <= m_size ? offset : 0; }

    const BYTE* m_block;
    DWORD m_size;
    DWORD m_table;
    int m_buckets;
};

struct HashCursor {
    int bucket = 0;
    DWORD node = 0;
    DWORD steps = 0;
};
HashCursor g_cursor;

DWORD FirstNodeFrom(const StoredTable& table, int bucket) {
    for (; bucket < table.Buckets(); ++bucket) {
        if (const DWORD node = table.Head(bucket)) {
            g_cursor.bucket = bucket;
            return node;
        }
    }
    return 0;
}

}  // namespace

DWORD HashFindNoCase(const BYTE* block, DWORD size, DWORD table, int buckets, LPCSTR key) {
    const StoredTable stored(block, size, table, buckets);
    if (!key || stored.Buckets() == 0)
        return 0;
    DWORD steps = 0;
    for (DWORD node = stored.Head(HashBucket(key, buckets)); node && steps++ < stored.MaxNodes();
         node = stored.Next(node)) {
        LPCSTR nodeKey = stored.Key(node);
        if (nodeKey && lstrcmpiA(nodeKey, key) == 0)
            return stored.Value(node);
    }
    return 0;
}

DWORD HashCount(const BYTE* block, DWORD size, DWORD table, int buckets) {
    const StoredTable stored(block, size, table, buckets);
    DWORD count = 0;
    for (int bucket = 0; bucket < stored.Buckets(); ++bucket) {
        for (DWORD node = stored.Head(bucket); node && count < stored.MaxNodes(); node = stored.Next(node))
            ++count;
    }
    return count;
}

DWORD HashIterate(const BYTE* block, DWORD size, DWORD table, int buckets, int mode) {
    const StoredTable stored(block, size, table, buckets);
    DWORD node = 0;
    if (mode == HASH_ITERATE_FIRST) {
        g_cursor.steps = 0;
        node = FirstNodeFrom(stored, 0);
    } else if (mode == HASH_ITERATE_NEXT && g_cursor.node) {
        node = stored.Next(g_cursor.node);
        if (!node)
            node = FirstNodeFrom(stored, g_cursor.bucket + 1);
    }
    if (node && ++g_cursor.steps > stored.MaxNodes())
        node = 0;
    g_cursor.node = node;
    return node;
}
