#include "storage/UtilityHash.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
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
        EXPECT_EQ(HashBucket(c.key.c_str()), static_cast<DWORD>(c.bucket)) << c.key.size();
}

class HeapTable : public testing::Test {
protected:
    void TearDown() override { HashFree(m_table.data()); }

    HASHNODE** Table() { return m_table.data(); }

    std::array<HASHNODE*, kHashBuckets> m_table{};
};

TEST_F(HeapTable, NewKeysGoToTheHeadOfTheirBucket) {
    ASSERT_EQ(HashAdd(Table(), "Ab", 700), 0);
    ASSERT_EQ(HashAdd(Table(), "bA", 800), 0);
    const HASHNODE* head = m_table[21];
    ASSERT_NE(head, nullptr);
    EXPECT_STREQ(head->key, "bA");
    ASSERT_NE(head->next, nullptr);
    EXPECT_STREQ(head->next->key, "Ab");
    EXPECT_EQ(head->next->next, nullptr);
    EXPECT_EQ(HashCount(Table()), 2u);
}

TEST_F(HeapTable, TheExactKeyIsAddedOnce) {
    ASSERT_EQ(HashAdd(Table(), "Data", 700), 0);
    EXPECT_EQ(HashAdd(Table(), "Data", 800), HASH_KEY_EXISTS);
    EXPECT_EQ(HashFindNoCase(Table(), "Data"), 700u);
    // Another case is another key.
    EXPECT_EQ(HashAdd(Table(), "DATA", 900), 0);
    EXPECT_EQ(HashCount(Table()), 2u);
}

TEST_F(HeapTable, FindsWithoutCaseOnlyInTheBucketOfTheKeyGiven) {
    ASSERT_EQ(HashAdd(Table(), "Ab", 700), 0);
    EXPECT_EQ(HashFindNoCase(Table(), "aB"), 700u);  // same byte sum
    EXPECT_EQ(HashFindNoCase(Table(), "AB"), 0u);    // another bucket
    EXPECT_EQ(HashFindNoCase(Table(), nullptr), 0u);
    EXPECT_EQ(HashFindNoCase(nullptr, "Ab"), 0u);
}

TEST_F(HeapTable, SetValueReplacesTheValueOfTheExactKey) {
    ASSERT_EQ(HashAdd(Table(), "Ab", 700), 0);
    EXPECT_EQ(HashSetValue(Table(), "Ab", 710), 0);
    EXPECT_EQ(HashSetValue(Table(), "aB", 720), HASH_NO_TABLE);
    EXPECT_EQ(HashFindNoCase(Table(), "aB"), 710u);
}

TEST_F(HeapTable, NoTableIsRefused) {
    EXPECT_EQ(HashAdd(nullptr, "A", 1), HASH_NO_TABLE);
    EXPECT_EQ(HashAdd(Table(), nullptr, 1), HASH_NO_TABLE);
    EXPECT_EQ(HashSetValue(nullptr, "A", 1), HASH_NO_TABLE);
    EXPECT_EQ(HashCount(nullptr), 0u);
}

TEST_F(HeapTable, FreeEmptiesEveryBucket) {
    ASSERT_EQ(HashAdd(Table(), "A", 1), 0);
    ASSERT_EQ(HashAdd(Table(), "B", 2), 0);
    HashFree(Table());
    EXPECT_EQ(m_table[65], nullptr);
    EXPECT_EQ(m_table[66], nullptr);
    EXPECT_EQ(HashCount(Table()), 0u);
}

// A stored block: 71 bucket heads at offset 4, then nodes and keys, laid out
// by hand so that broken links can be tested.
class StoredBlock {
public:
    static constexpr DWORD TABLE = 4;

    StoredBlock() : m_bytes(TABLE + kHashTableSize) {}

    DWORD Text(const std::string& text) {
        const DWORD offset = Size();
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        m_bytes.push_back(0);
        return offset;
    }
    DWORD Node(DWORD key, DWORD value, DWORD next = 0) {
        const DWORD offset = Size();
        m_bytes.resize(offset + HashNode::Size);
        Put(offset + HashNode::Key.at, key);
        Put(offset + HashNode::Value.at, value);
        Put(offset + HashNode::Next.at, next);
        return offset;
    }
    void Head(DWORD bucket, DWORD node) { Put(TABLE + 4 * bucket, node); }
    void Put(DWORD offset, DWORD value) { StoreLE<DWORD>(&m_bytes[offset], value); }
    void Append(char byte) { m_bytes.push_back(static_cast<BYTE>(byte)); }
    DWORD Size() const { return static_cast<DWORD>(m_bytes.size()); }

    // The bucket heads as a reader sees them.
    CRecordView Buckets() const {
        return CRecordView(std::make_shared<const std::vector<BYTE>>(m_bytes)).RecordAt(TABLE, kHashTableSize);
    }

private:
    std::vector<BYTE> m_bytes;
};

std::vector<DWORD> IterateValues(const CRecordView& buckets) {
    std::vector<DWORD> values;
    for (CRecordView node = HashIterate(buckets, HASH_ITERATE_FIRST); !node.IsNone();
         node = HashIterate(buckets, HASH_ITERATE_NEXT)) {
        values.push_back(node.Get(HashNode::Value));
    }
    return values;
}

TEST(StoredHashTable, IteratesBucketByBucketAlongEachChain) {
    StoredBlock block;
    const DWORD second = block.Node(block.Text("Ab"), 2);
    block.Head(21, block.Node(block.Text("bA"), 1, second));
    block.Head(66, block.Node(block.Text("B"), 3));
    block.Head(0, block.Node(block.Text("G"), 0));
    const CRecordView buckets = block.Buckets();
    EXPECT_EQ(IterateValues(buckets), (std::vector<DWORD>{0, 1, 2, 3}));
    EXPECT_EQ(HashCount(buckets), 4u);
    EXPECT_TRUE(HashIterate(buckets, 3).IsNone());
    EXPECT_TRUE(HashIterate(buckets, HASH_ITERATE_NEXT).IsNone()) << "past the end";
}

TEST(StoredHashTable, AnEmptyTableHasNoNodes) {
    const CRecordView buckets = StoredBlock().Buckets();
    EXPECT_TRUE(HashIterate(buckets, HASH_ITERATE_FIRST).IsNone());
    EXPECT_EQ(HashCount(buckets), 0u);
    EXPECT_TRUE(HashIterate(CRecordView(), HASH_ITERATE_FIRST).IsNone());
}

TEST(StoredHashTable, FindsWithoutCaseInTheKeysBucket) {
    StoredBlock block;
    const DWORD second = block.Node(block.Text("Ab"), 700);
    block.Head(21, block.Node(block.Text("bA"), 800, second));
    const CRecordView buckets = block.Buckets();
    EXPECT_EQ(HashFindNoCase(buckets, "aB"), 700u);
    EXPECT_EQ(HashFindNoCase(buckets, "Ba"), 800u);
    EXPECT_EQ(HashFindNoCase(buckets, "AB"), 0u);
    EXPECT_EQ(HashFindNoCase(buckets, nullptr), 0u);
    EXPECT_EQ(HashFindNoCase(CRecordView(), "Ab"), 0u);
}

TEST(StoredHashTable, ACircularChainIsCorrupt) {
    for (DWORD length : {1u, 2u, 5u}) {
        StoredBlock block;
        std::vector<DWORD> nodes;
        for (DWORD i = 0; i < length; ++i)
            nodes.push_back(block.Node(block.Text("Ab"), i));
        for (DWORD i = 0; i < length; ++i)
            block.Put(nodes[i] + HashNode::Next.at, nodes[(i + 1) % length]);
        block.Head(21, nodes[0]);
        const CRecordView buckets = block.Buckets();
        EXPECT_EQ(ErrorOf([&] { IterateValues(buckets); }), errCABCorrupted) << length;
        EXPECT_EQ(ErrorOf([&] { HashCount(buckets); }), errCABCorrupted) << length;
        EXPECT_EQ(ErrorOf([&] { HashFindNoCase(buckets, "bA"); }), errCABCorrupted) << length;
    }
}

TEST(StoredHashTable, ReferencesOutsideTheBlockAreCorrupt) {
    StoredBlock outsideHead;
    outsideHead.Head(65, outsideHead.Size() + 100);
    EXPECT_EQ(ErrorOf([&] { HashFindNoCase(outsideHead.Buckets(), "A"); }), errCABCorrupted);
    EXPECT_EQ(ErrorOf([&] { HashIterate(outsideHead.Buckets(), HASH_ITERATE_FIRST); }), errCABCorrupted);

    StoredBlock outsideKey;
    outsideKey.Head(65, outsideKey.Node(outsideKey.Size() + 100, 6));
    EXPECT_EQ(ErrorOf([&] { HashFindNoCase(outsideKey.Buckets(), "A"); }), errCABCorrupted);

    StoredBlock unterminatedKey;
    const DWORD node = unterminatedKey.Node(0, 9);
    unterminatedKey.Head(65, node);
    unterminatedKey.Put(node + HashNode::Key.at, unterminatedKey.Size());
    unterminatedKey.Append('A');
    EXPECT_EQ(ErrorOf([&] { HashFindNoCase(unterminatedKey.Buckets(), "A"); }), errCABCorrupted);
    unterminatedKey.Append(0);
    EXPECT_EQ(HashFindNoCase(unterminatedKey.Buckets(), "A"), 9u);

    // A node without a key is as broken as one whose key lies outside: every walk refuses it.
    StoredBlock keyless;
    keyless.Head(65, keyless.Node(0, 9));
    EXPECT_EQ(ErrorOf([&] { HashFindNoCase(keyless.Buckets(), "A"); }), errCABCorrupted);
    EXPECT_EQ(ErrorOf([&] { HashCount(keyless.Buckets()); }), errCABCorrupted);
    EXPECT_EQ(ErrorOf([&] { HashIterate(keyless.Buckets(), HASH_ITERATE_FIRST); }), errCABCorrupted);
}

}  // namespace
