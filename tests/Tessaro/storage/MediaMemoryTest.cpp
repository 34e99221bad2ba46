#include "storage/MediaMemory.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string TextAt(const CMediaMemory& pool, DWORD position) {
    return reinterpret_cast<const char*>(pool.GetBase() + position);
}

TEST(MediaMemory, StoresEachTextOnceComparedWithCase) {
    CMediaMemory pool(100, 50, 1000);
    const DWORD setup = pool.AddString("Setup");
    EXPECT_EQ(pool.AddString("Setup"), setup);
    const DWORD upper = pool.AddString("SETUP");
    EXPECT_NE(upper, setup);
    EXPECT_EQ(pool.GetSize(), 12u);
    EXPECT_EQ(TextAt(pool, setup), "Setup");
    EXPECT_EQ(TextAt(pool, upper), "SETUP");
}

TEST(MediaMemory, PoolsAnAbsentTextAsTheEmptyText) {
    CMediaMemory pool(100, 50, 1000);
    pool.AddString("x");
    const DWORD empty = pool.AddString("");
    EXPECT_EQ(empty, 2u);
    EXPECT_EQ(pool.AddString(nullptr), empty);
    EXPECT_EQ(pool.GetBase()[empty], 0);
    EXPECT_EQ(pool.GetSize(), 3u);
}

TEST(MediaMemory, AppendsDataWithoutSharing) {
    CMediaMemory pool(100, 50, 1000);
    const BYTE digest[4] = {1, 0, 2, 0};
    EXPECT_EQ(pool.AddData(digest, 4), 0u);
    EXPECT_EQ(pool.AddData(digest, 4), 4u);
    EXPECT_EQ(pool.AddString("a"), 8u);
    std::vector<BYTE> copy(pool.GetSize());
    pool.CopyTo(copy.data());
    EXPECT_EQ(copy, (std::vector<BYTE>{1, 0, 2, 0, 1, 0, 2, 0, 'a', 0}));
}

TEST(MediaMemory, GrowsInStepsAndKeepsEveryPosition) {
    CMediaMemory pool(8, 4, 20);
    const DWORD first = pool.AddString("abcdef");
    EXPECT_EQ(pool.GetCommitted(), 8u);
    const DWORD second = pool.AddString("ghi");
    EXPECT_EQ(pool.GetCommitted(), 12u);
    const DWORD third = pool.AddString("jklmn");
    EXPECT_EQ(pool.GetCommitted(), 20u);
    EXPECT_EQ(TextAt(pool, first), "abcdef");
    EXPECT_EQ(TextAt(pool, second), "ghi");
    EXPECT_EQ(TextAt(pool, third), "jklmn");
}

TEST(MediaMemory, GrowingBeyondTheReserveIsOutOfMemory) {
    CMediaMemory pool(8, 4, 12);
    pool.AddString("abcdef");
    EXPECT_EQ(ErrorOf([&] { pool.AddString("ghijkl"); }), errOutOfMemory);
    EXPECT_EQ(pool.GetSize(), 7u);
}

TEST(MediaMemory, ContainsEntersTheTextWithoutPoolingIt) {
    CMediaMemory pool(100, 50, 1000);
    EXPECT_FALSE(pool.Contains("a"));
    EXPECT_TRUE(pool.Contains("a"));
    EXPECT_EQ(pool.GetSize(), 0u);
    // A text only counted is pooled when it is added.
    EXPECT_EQ(pool.AddString("a"), 0u);
    EXPECT_EQ(pool.GetSize(), 2u);
}

TEST(MediaMemory, ClearStringsForgetsTextsButKeepsTheBytes) {
    CMediaMemory pool(100, 50, 1000);
    pool.AddString("a");
    pool.ClearStrings();
    EXPECT_FALSE(pool.Contains("a"));
    EXPECT_EQ(pool.GetSize(), 2u);
    EXPECT_EQ(pool.AddString("a"), 2u);
}

}  // namespace
