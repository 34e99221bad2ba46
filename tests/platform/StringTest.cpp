#include "platform/Collections.h"
#include "platform/String.h"

#include <gtest/gtest.h>

TEST(CString, CuttingClampsToTheText) {
    const CString text("abcdef");
    struct Case { CString got; const char* expected; };
    const Case cases[] = {
        {text.Mid(2), "cdef"},      {text.Mid(2, 2), "cd"},   {text.Mid(-1, 2), "ab"},
        {text.Mid(4, 10), "ef"},    {text.Mid(10, 1), ""},    {text.Mid(1, -3), ""},
        {text.Left(3), "abc"},      {text.Left(99), "abcdef"}, {text.Left(-1), ""},
        {text.Right(2), "ef"},      {text.Right(99), "abcdef"}, {text.Right(-5), ""},
        {text.SpanIncluding("abx"), "ab"}, {text.SpanExcluding("dz"), "abc"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.got, c.expected);
}

TEST(CString, FindFollowsTheFrameworkRules) {
    const CString text("a.b.c");
    EXPECT_EQ(text.Find('.'), 1);
    EXPECT_EQ(text.Find('.', 2), 3);
    EXPECT_EQ(text.Find('.', 5), -1);
    EXPECT_EQ(text.Find('.', -1), -1);
    EXPECT_EQ(text.Find("b.c"), 2);
    EXPECT_EQ(text.Find("", 5), 5);
    EXPECT_EQ(text.Find("x"), -1);
    EXPECT_EQ(text.ReverseFind('.'), 3);
    EXPECT_EQ(text.FindOneOf("cb"), 2);
}

TEST(CString, EditingInPlace) {
    CString text("  a-b-a  ");
    text.TrimLeft();
    text.TrimRight();
    EXPECT_STREQ(text, "a-b-a");
    EXPECT_EQ(text.Replace("a", "xy"), 2);
    EXPECT_STREQ(text, "xy-b-xy");
    EXPECT_EQ(text.Replace('-', '+'), 2);
    EXPECT_EQ(text.Remove('y'), 2);
    EXPECT_STREQ(text, "x+b+x");
    text.Insert(1, "__");
    text.Delete(0, 1);
    EXPECT_STREQ(text, "__+b+x");
    text.Delete(4, 100);
    EXPECT_STREQ(text, "__+b");
    text.TrimLeft('_');
    text.TrimRight("b+");
    EXPECT_STREQ(text, "");
    EXPECT_EQ(CString("aaa").Replace("", "x"), 0);
}

TEST(CString, FormatTakesThePlatformSizePrefixes) {
    CString text;
    text.Format("%I64d|%I64u|%I64x|%I32d|%5.1f|%s|%%I64d", static_cast<int64_t>(-5000000000),
                static_cast<uint64_t>(18000000000000000000ull), static_cast<uint64_t>(0x1234567890),
                42, 2.25, "t");
    EXPECT_STREQ(text, "-5000000000|18000000000000000000|1234567890|42|  2.2|t|%I64d");
}

TEST(CString, BufferKeepsItsLengthUntilReleased) {
    CString text("abc");
    char* buffer = text.GetBuffer(10);
    EXPECT_EQ(text.GetLength(), 10);
    buffer[0] = 'x';
    buffer[1] = '\0';
    text.ReleaseBuffer();
    EXPECT_STREQ(text, "x");
    buffer = text.GetBufferSetLength(3);
    buffer[1] = 'y';
    buffer[2] = 'z';
    text.ReleaseBuffer(2);
    EXPECT_STREQ(text, "xy");
}

TEST(CString, ComparisonAndCase) {
    EXPECT_TRUE(CString("abc") == "abc");
    EXPECT_TRUE(CString("abc") < CString("abd"));
    EXPECT_LT(CString("B").Compare("a"), 0);
    EXPECT_EQ(CString("Straße").CompareNoCase("STRASSE") != 0, true);
    EXPECT_EQ(CString("éLAN").CompareNoCase("Élan"), 0);
    CString upper("straße é");
    upper.MakeUpper();
    EXPECT_STREQ(upper, "STRAßE É");
    upper.MakeLower();
    EXPECT_STREQ(upper, "straße é");
}

TEST(CString, WideTextConvertsThroughTheCodePage) {
    EXPECT_STREQ(CString(static_cast<const char16_t*>(nullptr)), "");
    // ASCII takes a shorter way than the rest: both must give the code page's bytes.
    struct Case {
        std::u16string wide;
        int length;  // -1: up to the terminator
        std::string narrow;
    };
    const Case cases[] = {
        {u"h\u00e9llo", -1, "h\xc3\xa9llo"},
        {u"plain", -1, "plain"},
        {u"plain", 3, "pla"},
        {std::u16string(u"a\0b", 3), 3, std::string("a\0b", 3)},
        {std::u16string(u"a\0b", 3), -1, "a"},
        {u"\u007f\u0080", -1, "\x7f\xc2\x80"},
        {u"ab\xD800", -1, "ab\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        const CString text(c.wide.c_str(), c.length);
        EXPECT_EQ(std::string(text, static_cast<size_t>(text.GetLength())), c.narrow) << c.length;
    }
}

TEST(CStringList, PositionsWalkAndEdit) {
    CStringList list;
    list.AddTail("b");
    list.AddHead("a");
    POSITION c = list.AddTail("c");
    list.InsertBefore(c, "b2");
    list.InsertAfter(c, "d");
    std::string walked;
    for (POSITION p = list.GetHeadPosition(); p != nullptr;)
        walked += std::string(list.GetNext(p)) + ",";
    EXPECT_EQ(walked, "a,b,b2,c,d,");
    EXPECT_EQ(list.Find("c"), c);
    EXPECT_EQ(list.Find("c", c), nullptr);
    EXPECT_EQ(list.FindIndex(3), c);
    EXPECT_EQ(list.FindIndex(5), nullptr);
    list.RemoveAt(c);
    EXPECT_STREQ(list.RemoveHead(), "a");
    EXPECT_STREQ(list.RemoveTail(), "d");
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_STREQ(list.GetHead(), "b");
    EXPECT_STREQ(list.GetTail(), "b2");
}

TEST(CArrays, GrowInsertRemove) {
    CStringArray array;
    array.SetAtGrow(2, "c");
    EXPECT_EQ(array.GetSize(), 3);
    array.InsertAt(0, "x", 2);
    array.RemoveAt(1, 2);
    EXPECT_EQ(array.GetSize(), 3);
    EXPECT_STREQ(array[0], "x");
    EXPECT_STREQ(array[2], "c");
    EXPECT_THROW(array.RemoveAt(2, 2), std::out_of_range);
    CDWordArray numbers;
    numbers.Add(7);
    CDWordArray more;
    more.Copy(numbers);
    more.Append(numbers);
    EXPECT_EQ(more.GetSize(), 2);
    EXPECT_EQ(more.GetAt(1), 7u);
}
