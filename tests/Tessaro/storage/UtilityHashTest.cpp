#include "src/Tessaro/storage/UtilityHash.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

TEST(HashTable, BucketSumsSignedBytesInSixteenBits) {
    struct Case {
        std::string key;
        int bucket;
    } cases[] = {
        {"", 0},
        {"A", 65},
        {"G", 0},
        {"Ab", 21},
        {"ab", 53},
        // Bytes above 127 count negative: -61 + -87 = -148, 65388 unsigned.
        {"\xC3\xA9", 68},
        {std::string(3, '\xFF'), 0},
        // The sum wraps at 16 bits: 76200 - 65536 = 10664.
        {std::string(600, '\x7F'), 14},
        {std::string(600, '\x80'), 28},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HashBucket(c.key.c_str(), HASH_BUCKETS), c.bucket) << c.key.size();
}

class HeapTable : public testing::Test {
protected:
    void TearDown() override { HashFree(m_table.data(), HASH_BUCKETS); }

    HASHNODE** Table() { return m_table.data(); }

    std::array<HASHNODE*, HASH_BUCKETS> m_table{};
};

TEST_F(HeapTable, NewKeysGoToTheHeadOfTheirBucket) {
    ASSERT_EQ(HashAdd(Table(), HASH_BUCKETS, "Ab", 700), 0);
    ASSERT_EQ(HashAdd(Table(), HASH_BUCKETS, "bA", 800), 0);
    const HASHNODE* head = m_table[21];
    ASSERT_NE(head, nullptr);
    EXPECT_STREQ(head->key, "bA");
    ASSERT_NE(head->next, nullptr);
    EXPECT_STREQ(head->next->key, "Ab");
    EXPECT_EQ(head->next->next, nullptr);
    EXPECT_EQ(HashCount(Table(), HASH_BUCKETS), 2u);
}

TEST_F(HeapTable, TheExactKeyIsAddedOnce) {
    ASSERT_EQ(HashAdd(Table(), HASH_BUCKETS, "Data", 700), 0);
    EXPECT_EQ(HashAdd(Table(), HASH_BUCKETS, "Data", 800), HASH_KEY_EXISTS);
    EXPECT_EQ(HashFindNoCase(Table(), HASH_BUCKETS, "Data"), 700u);
    // Another case is another key.
    EXPECT_EQ(HashAdd(Table(), HASH_BUCKETS, "DATA", 900), 0);
    EXPECT_EQ(HashCount(Table(), HASH_BUCKETS), 2u);
}

TEST_F(HeapTable, FindsWithoutCaseOnlyInTheBucketOfTheKeyGiven) {
    ASSERT_EQ(HashAdd(Table(), HASH_BUCKETS, "Ab", 700), 0);
    EXPECT_EQ(HashFindNoCase(Table(), HASH_BUCKETS, "aB"), 700u);  // same byte sum
    EXPECT_EQ(HashFindNoCase(Table(), HASH_BUCKETS, "AB"), 0u);    // another bucket
    EXPECT_EQ(HashFindNoCase(Table(), HASH_BUCKETS, nullptr), 0u);
    EXPECT_EQ(HashFindNoCase(nullptr, HASH_BUCKETS, "Ab"), 0u);
}

TEST_F(HeapTable, SetValueReplacesTheValueOfTheExactKey) {
    ASSERT_EQ(HashAdd(Table(), HASH_BUCKETS, "Ab", 700), 0);
    EXPECT_EQ(HashSetValue(Table(), HASH_BUCKETS, "Ab", 710), 0);
    EXPECT_EQ(HashSetValue(Table(), HASH_BUCKETS, "aB", 720), HASH_NO_TABLE);
    EXPECT_EQ(HashFindNoCase(Table(), HASH_BUCKETS, "aB"), 710u);
}

TEST_F(HeapTable, NoTableIsRefused) {
    EXPECT_EQ(HashAdd(nullptr, HASH_BUCKETS, "A", 1), HASH_NO_TABLE);
    EXPECT_EQ(HashAdd(Table(), HASH_BUCKETS, nullptr, 1), HASH_NO_TABLE);
    EXPECT_EQ(HashSetValue(nullptr, HASH_BUCKETS, "A", 1), HASH_NO_TABLE);
    EXPECT_EQ(HashCount(nullptr, HASH_BUCKETS), 0u);
}

TEST_F(HeapTable, FreeEmptiesEveryBucket) {
    ASSERT_EQ(HashAdd(Table(), HASH_BUCKETS, "A", 1), 0);
    ASSERT_EQ(HashAdd(Table(), HASH_BUCKETS, "B", 2), 0);
    HashFree(Table(), HASH_BUCKETS);
    EXPECT_EQ(m_table[65], nullptr);
    EXPECT_EQ(m_table[66], nullptr);
    EXPECT_EQ(HashCount(Table(), HASH_BUCKETS), 0u);
}

// A stored block: a table of 71 heads at offset 4, then nodes and keys, laid
// out by hand so that broken links can be tested.
class StoredBlock {
public:
    StoredBlock() : m_bytes(4 + 4 * HASH_BUCKETS) {}

    DWORD Text(const std::string& text) {
        const DWORD offset = Size();
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        m_bytes.push_back(0);
        return offset;
    }
    DWORD Node(DWORD key, DWORD value, DWORD next = 0) {
        const DWORD offset = Size();
        m_bytes.resize(offset + HASH_NODE_SIZE);
        Put(offset + HASH_NODE_KEY, key);
        Put(offset + HASH_NODE_VALUE, value);
        Put(offset + HASH_NODE_NEXT, next);
        return offset;
    }
    void Head(int bucket, DWORD node) { Put(4 + 4 * bucket, node); }
    void Put(DWORD offset, DWORD value) {
        for (int i = 0; i < 4; ++i)
            m_bytes[offset + i] = static_cast<BYTE>(value >> (8 * i));
    }

    const BYTE* Data() const { return m_bytes.data(); }
    DWORD Size() const { return static_cast<DWORD>(m_bytes.size()); }
    std::vector<BYTE>& Bytes() { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

std::vector<DWORD> IterateValues(const StoredBlock& block) {
    std::vector<DWORD> values;
    for (DWORD node = HashIterate(block.Data(), block.Size(), 4, HASH_BUCKETS, HASH_ITERATE_FIRST); node;
         node = HashIterate(block.Data(), block.Size(), 4, HASH_BUCKETS, HASH_ITERATE_NEXT)) {
        values.push_back(block.Data()[node + HASH_NODE_VALUE]);
    }
    return values;
}

TEST(StoredHashTable, IteratesBucketByBucketAlongEachChain) {
    StoredBlock block;
    const DWORD second = block.Node(block.Text("Ab"), 2);
    block.Head(21, block.Node(block.Text("bA"), 1, second));
    block.Head(66, block.Node(block.Text("B"), 3));
    block.Head(0, block.Node(block.Text("G"), 0));
    EXPECT_EQ(IterateValues(block), (std::vector<DWORD>{0, 1, 2, 3}));
    EXPECT_EQ(HashCount(block.Data(), block.Size(), 4, HASH_BUCKETS), 4u);
    EXPECT_EQ(HashIterate(block.Data(), block.Size(), 4, HASH_BUCKETS, 3), 0u);
}

TEST(StoredHashTable, FindsWithoutCaseInTheKeysBucket) {
    StoredBlock block;
    const DWORD second = block.Node(block.Text("Ab"), 700);
    block.Head(21, block.Node(block.Text("bA"), 800, second));
    EXPECT_EQ(HashFindNoCase(block.Data(), block.Size(), 4, HASH_BUCKETS, "aB"), 700u);
    EXPECT_EQ(HashFindNoCase(block.Data(), block.Size(), 4, HASH_BUCKETS, "Ba"), 800u);
    EXPECT_EQ(HashFindNoCase(block.Data(), block.Size(), 4, HASH_BUCKETS, "AB"), 0u);
    EXPECT_EQ(HashFindNoCase(nullptr, 0, 4, HASH_BUCKETS, "Ab"), 0u);
}

TEST(StoredHashTable, BrokenLinksEndTheWalk) {
    StoredBlock block;
    const DWORD looped = block.Node(block.Text("Ab"), 5);
    block.Put(looped + HASH_NODE_NEXT, looped);
    block.Head(21, looped);
    block.Head(65, block.Size() + 100);  // outside the block
    block.Head(66, block.Node(block.Size() + 100, 6));  // key outside the block

    const std::vector<DWORD> values = IterateValues(block);
    EXPECT_LE(values.size(), block.Size() / HASH_NODE_SIZE);
    EXPECT_EQ(HashFindNoCase(block.Data(), block.Size(), 4, HASH_BUCKETS, "bA"), 0u);  // the looped bucket
    EXPECT_EQ(HashFindNoCase(block.Data(), block.Size(), 4, HASH_BUCKETS, "B"), 0u);
    EXPECT_LE(HashCount(block.Data(), block.Size(), 4, HASH_BUCKETS), block.Size() / HASH_NODE_SIZE);
}

TEST(StoredHashTable, AKeyMustEndInsideTheBlock) {
    StoredBlock block;
    const DWORD node = block.Node(0, 9);
    block.Head(65, node);
    const DWORD key = block.Size();
    block.Bytes().push_back('A');  // no NUL before the end
    block.Put(node + HASH_NODE_KEY, key);
    EXPECT_EQ(HashFindNoCase(block.Data(), block.Size(), 4, HASH_BUCKETS, "A"), 0u);
    block.Bytes().push_back(0);
    EXPECT_EQ(HashFindNoCase(block.Data(), block.Size(), 4, HASH_BUCKETS, "A"), 9u);
}

TEST(StoredHashTable, ATableOutsideTheBlockIsEmpty) {
    StoredBlock block;
    EXPECT_EQ(HashIterate(block.Data(), block.Size(), block.Size() - 8, HASH_BUCKETS, HASH_ITERATE_FIRST), 0u);
    EXPECT_EQ(HashCount(block.Data(), block.Size(), 0xFFFFFFF0u, HASH_BUCKETS), 0u);
}

}  // namespace
