#include "tools/VNDWordArray.h"
#include "tools/VNStringArray.h"
#include "tools/VNStringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;
using Values = std::vector<DWORD>;

void Fill(CStringList& list, const Texts& texts)
{
    for (const std::string& text : texts)
        list.AddTail(text.c_str());
}

void Fill(CStringArray& array, const Texts& texts)
{
    for (const std::string& text : texts)
        array.Add(text.c_str());
}

void Fill(CDWordArray& array, const Values& values)
{
    for (DWORD value : values)
        array.Add(value);
}

Texts ToTexts(const CStringList& list)
{
    Texts texts;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;)
        texts.emplace_back(static_cast<LPCTSTR>(list.GetNext(position)));
    return texts;
}

Texts ToTexts(const CStringArray& array)
{
    Texts texts;
    for (int index = 0; index < array.GetSize(); ++index)
        texts.emplace_back(static_cast<LPCTSTR>(array[index]));
    return texts;
}

Values ToValues(const CDWordArray& array)
{
    Values values;
    for (int index = 0; index < array.GetSize(); ++index)
        values.push_back(array[index]);
    return values;
}

} // namespace

TEST(CollectionsTest, CompareListsAppendsWhatEachSideLacks)
{
    struct Case {
        Texts first, second, onlyInSecond, onlyInFirst;
    } const cases[] = {
        {{"A", "b"}, {"a", "C"}, {"old", "C"}, {"old", "b"}},
        {{}, {"x", "X"}, {"old", "x", "X"}, {"old"}},
        {{"same"}, {"SAME"}, {"old"}, {"old"}},
        {{"\xc3\x89t\xc3\xa9"}, {"\xc3\xa9T\xc3\x89"}, {"old"}, {"old"}},
    };
    for (const Case& c : cases) {
        CVNStringList first, second, onlyInSecond, onlyInFirst;
        Fill(first, c.first);
        Fill(second, c.second);
        onlyInSecond.AddTail("old");
        onlyInFirst.AddTail("old");
        CVNStringList::CompareLists(first, second, onlyInSecond, onlyInFirst);
        EXPECT_EQ(ToTexts(onlyInSecond), c.onlyInSecond);
        EXPECT_EQ(ToTexts(onlyInFirst), c.onlyInFirst);
    }
}

TEST(CollectionsTest, AddArrayToListAppendsInIndexOrder)
{
    CStringArray array;
    Fill(array, {"b", "c"});
    CVNStringList list;
    list.AddTail("a");
    CVNStringList::AddArrayToList(array, list);
    EXPECT_EQ(ToTexts(list), (Texts{"a", "b", "c"}));
}

TEST(CollectionsTest, StringListFindNoCase)
{
    CVNStringList list;
    EXPECT_EQ(CVNStringList::FindNoCase(list, "a"), nullptr);
    Fill(list, {"One", "two", "ONE"});
    const POSITION found = CVNStringList::FindNoCase(list, "one");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, list.GetHeadPosition());
    POSITION second = CVNStringList::FindNoCase(list, "TWO");
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(list.GetAt(second), "two");
    EXPECT_EQ(CVNStringList::FindNoCase(list, "on"), nullptr);
}

TEST(CollectionsTest, GetLPTSTRArrayCopiesIntoZeroFilledBuffers)
{
    CVNStringList list;
    Fill(list, {"short", "a longer element", ""});
    constexpr int minimumSize = 8;
    LPTSTR* buffers = CVNStringList::GetLPTSTRArray(list, minimumSize);
    const Texts expected{"short", "a longer element", ""};
    for (size_t index = 0; index < expected.size(); ++index) {
        EXPECT_STREQ(buffers[index], expected[index].c_str());
        // Every byte up to the larger size is usable and zero after the text.
        const size_t size = std::max<size_t>(minimumSize, expected[index].size() + 1);
        for (size_t byte = expected[index].size(); byte < size; ++byte)
            EXPECT_EQ(buffers[index][byte], '\0');
        ::operator delete(buffers[index]);
    }
    ::operator delete(buffers);

    CVNStringList empty;
    LPTSTR* none = CVNStringList::GetLPTSTRArray(empty, 260);
    EXPECT_NE(none, nullptr);
    ::operator delete(none);
}

TEST(CollectionsTest, QuickSortArrayByTheFourOrders)
{
    struct Case {
        bool ascending, matchCase;
        Texts sorted;
    } const cases[] = {
        {true, true, {"C", "a", "b"}},
        {true, false, {"a", "b", "C"}},
        {false, true, {"b", "a", "C"}},
        {false, false, {"C", "b", "a"}},
    };
    for (const Case& c : cases) {
        CVNStringArray array;
        Fill(array, {"b", "C", "a"});
        CVNStringArray::QuickSortArray(array, c.ascending, c.matchCase);
        EXPECT_EQ(ToTexts(array), c.sorted) << c.ascending << c.matchCase;
    }

    CVNStringArray sorted;
    Fill(sorted, {"b", "A", "c"});
    CVNStringArray::QuickSortArray(sorted, false, false);
    EXPECT_EQ(ToTexts(sorted), (Texts{"c", "b", "A"}));

    CVNStringArray empty;
    CVNStringArray::QuickSortArray(empty, true, true);
    EXPECT_EQ(empty.GetSize(), 0);
}

TEST(CollectionsTest, QuickSortArrayKeepsLongTexts)
{
    // Texts too long for a small-string buffer must survive being moved around.
    CVNStringArray array;
    Texts texts;
    for (char ch = 'z'; ch >= 'a'; --ch)
        texts.push_back(std::string(40, ch));
    Fill(array, texts);
    CVNStringArray::QuickSortArray(array, true, true);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(ToTexts(array), texts);
}

TEST(CollectionsTest, StringArrayFind)
{
    CVNStringArray array;
    EXPECT_EQ(CVNStringArray::Find(array, "a"), -1);
    EXPECT_EQ(CVNStringArray::FindNoCase(array, "a"), -1);
    Fill(array, {"x", "Abc", "abc"});
    EXPECT_EQ(CVNStringArray::Find(array, "abc"), 2);
    EXPECT_EQ(CVNStringArray::FindNoCase(array, "ABC"), 1);
    EXPECT_EQ(CVNStringArray::Find(array, "ABC"), -1);
    EXPECT_EQ(CVNStringArray::FindNoCase(array, "ab"), -1);
}

TEST(CollectionsTest, DWordArrayCompareKeepsDuplicates)
{
    CVNDWordArray first, second, onlyInSecond, onlyInFirst;
    Fill(first, {1, 2, 2});
    Fill(second, {2, 3, 3});
    onlyInFirst.Add(9);
    CVNDWordArray::Compare(first, second, onlyInSecond, onlyInFirst);
    EXPECT_EQ(ToValues(onlyInSecond), (Values{3, 3}));
    EXPECT_EQ(ToValues(onlyInFirst), (Values{9, 1}));
}

TEST(CollectionsTest, DWordArrayFind)
{
    CVNDWordArray array;
    EXPECT_EQ(CVNDWordArray::Find(array, 0), -1);
    Fill(array, {5, 0xFFFFFFFF, 5});
    EXPECT_EQ(CVNDWordArray::Find(array, 5), 0);
    EXPECT_EQ(CVNDWordArray::Find(array, 0xFFFFFFFF), 1);
    EXPECT_EQ(CVNDWordArray::Find(array, 6), -1);
}
