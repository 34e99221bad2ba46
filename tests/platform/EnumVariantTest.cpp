#include "platform/CmdTarget.h"
#include "platform/EnumVariant.h"

#include <gtest/gtest.h>

#include <array>

namespace {

int liveItems = 0;

class CItem : public CCmdTarget {
public:
    CItem() { ++liveItems; }

protected:
    ~CItem() override { --liveItems; }
};

// Five items whose only owner is the list; the enumerator must hold its own.
IEnumVARIANTPtr EnumerateFive()
{
    std::vector<_variant_t> items;
    for (int i = 0; i < 5; ++i) {
        CItem* item = new CItem;
        items.emplace_back(item->GetIDispatch(FALSE));
        item->Release();
    }
    return IEnumVARIANTPtr(CreateEnumVariant(std::move(items)), false);
}

struct Fetch {
    HRESULT answer;
    ULONG fetched;
};

Fetch Next(IEnumVARIANT* items, ULONG count)
{
    std::array<_variant_t, 8> out;
    Fetch fetch{};
    fetch.answer = items->Next(count, out.data(), &fetch.fetched);
    for (ULONG i = 0; i < fetch.fetched; ++i)
        EXPECT_EQ(out[i].vt, VT_DISPATCH);
    return fetch;
}

class EnumVariantTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(liveItems, 0); }
};

TEST_F(EnumVariantTest, TheSnapshotOutlivesItsSource)
{
    IEnumVARIANTPtr items = EnumerateFive();
    EXPECT_EQ(liveItems, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Next(items, 1).answer, S_OK);
    Fetch last = Next(items, 1);
    EXPECT_EQ(last.answer, S_FALSE);
    EXPECT_EQ(last.fetched, 0u);
    items = nullptr;
    EXPECT_EQ(liveItems, 0);
}

TEST_F(EnumVariantTest, NextSkipResetAndCloneMoveTheirOwnCursors)
{
    IEnumVARIANTPtr items = EnumerateFive();
    Fetch first = Next(items, 3);
    EXPECT_EQ(first.answer, S_OK);
    EXPECT_EQ(first.fetched, 3u);

    IEnumVARIANTPtr copy;
    ASSERT_EQ(items->Clone(&copy), S_OK);
    Fetch rest = Next(items, 3);
    EXPECT_EQ(rest.answer, S_FALSE);
    EXPECT_EQ(rest.fetched, 2u);
    EXPECT_EQ(Next(copy, 2).fetched, 2u);

    EXPECT_EQ(items->Reset(), S_OK);
    EXPECT_EQ(items->Skip(5), S_OK);
    EXPECT_EQ(items->Reset(), S_OK);
    EXPECT_EQ(items->Skip(6), S_FALSE);
    EXPECT_EQ(Next(items, 1).fetched, 0u);
}

TEST_F(EnumVariantTest, MissingOutputsAreRefused)
{
    IEnumVARIANTPtr items = EnumerateFive();
    VARIANT out[2];
    EXPECT_EQ(items->Next(1, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(items->Next(2, out, nullptr), E_POINTER);
    EXPECT_EQ(items->Clone(nullptr), E_POINTER);
    _variant_t one;
    EXPECT_EQ(items->Next(1, &one, nullptr), S_OK);
    EXPECT_EQ(one.vt, VT_DISPATCH);
}

}  // namespace
