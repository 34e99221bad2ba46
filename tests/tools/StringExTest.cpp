#include "tools/StringEx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

Texts ToTexts(const CStringArray& array)
{
    Texts texts;
    for (int index = 0; index < array.GetSize(); ++index)
        texts.emplace_back(static_cast<LPCTSTR>(array[index]));
    return texts;
}

Texts ToTexts(const CStringList& list)
{
    Texts texts;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;)
        texts.emplace_back(static_cast<LPCTSTR>(list.GetNext(position)));
    return texts;
}

std::vector<DWORD> ToValues(const CDWordArray& array)
{
    std::vector<DWORD> values;
    for (int index = 0; index < array.GetSize(); ++index)
        values.push_back(array[index]);
    return values;
}

std::string Text(const CString& text)
{
    return static_cast<LPCTSTR>(text);
}

} // namespace

TEST(StringExTest, ConstructorsTakeTheStatedText)
{
    CStringEx source("abcdef");
    const unsigned char bytes[] = "bytes";
    EXPECT_EQ(Text(CStringEx()), "");
    EXPECT_EQ(Text(CStringEx(CString("plain"))), "plain");
    EXPECT_EQ(Text(CStringEx(bytes)), "bytes");
    EXPECT_EQ(Text(CStringEx(u"wide \u00e9")), "wide \xc3\xa9");
    EXPECT_EQ(Text(CStringEx('x', 3)), "xxx");
    EXPECT_EQ(Text(CStringEx('x', 0)), "");
    EXPECT_EQ(Text(CStringEx("abcdef", 3)), "abc");
    EXPECT_EQ(Text(CStringEx(source, 2)), "ab");
    EXPECT_EQ(Text(CStringEx(source, 2, 3)), "cde");
    EXPECT_EQ(Text(CStringEx(source, 2, -1)), "cdef");
}

TEST(StringExTest, CountsAndStartsOutsideTheTextStayInside)
{
    CStringEx source("abc");
    EXPECT_EQ(Text(CStringEx("ab", 10)), "ab");
    EXPECT_EQ(Text(CStringEx(source, 10)), "abc");
    EXPECT_EQ(Text(CStringEx(source, -2)), "");
    EXPECT_EQ(Text(CStringEx(source, 5, 2)), "");
    EXPECT_EQ(Text(CStringEx(source, 1, 50)), "bc");
    EXPECT_EQ(Text(CStringEx(source, -3, 2)), "ab");
    EXPECT_EQ(source.FindNoCase("a", 4), -1);
    EXPECT_EQ(source.FindNoCase("C", -5), 2);
    EXPECT_EQ(source.FindOneOfEx("abc", 3), -1);
    EXPECT_EQ(source.FindOneOfEx("abc", 99), -1);
    EXPECT_EQ(source.ReplaceFirst("a", "z", 7), -1);
    EXPECT_FALSE(source.IsCharAlphaNumericA(3));
    EXPECT_FALSE(source.IsCharAlphaNumericA(-1));
    EXPECT_FALSE(source.IsChar('a', -1));
    EXPECT_EQ(Text(source), "abc");
}

TEST(StringExTest, CharacterTests)
{
    CStringEx text("a\\");
    EXPECT_TRUE(text.IsChar('\\', 1));
    EXPECT_FALSE(text.IsChar('\\', 2));
    EXPECT_TRUE(text.IsFirstChar('a'));
    EXPECT_TRUE(text.IsLastChar('\\'));
    EXPECT_FALSE(CStringEx().IsLastChar('\0'));
    EXPECT_FALSE(CStringEx().IsFirstChar('\0'));
    EXPECT_TRUE(CStringEx("a1_").IsCharAlphaNumericA(1));
    EXPECT_FALSE(CStringEx("a1_").IsCharAlphaNumericA(2));
    EXPECT_FALSE(CStringEx("\xc3\xa9").IsCharAlphaNumericA(0));
    EXPECT_TRUE(CStringEx("<a>").IsBracketEnclosed());
    EXPECT_FALSE(CStringEx("<a").IsBracketEnclosed());
    EXPECT_FALSE(CStringEx("<").IsBracketEnclosed());
    EXPECT_TRUE(CStringEx("{a}").IsCurlyBracketEnclosed());
    EXPECT_FALSE(CStringEx("{a>").IsCurlyBracketEnclosed());
}

TEST(StringExTest, IsGUID)
{
    struct Case {
        const char* text;
        bool guid;
    } const cases[] = {
        {"4F33CEC5-FEB7-4A19-92E4-E5034A546EE0", true},
        {"{4F33CEC5-FEB7-4A19-92E4-E5034A546EE0}", false},
        {"zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz", true},
        {"4F33CEC5-FEB7-4A19-92E4-E5034A546EE", false},
        {"4F33CEC5-FEB7-4A19-92E4-E5034A546EE00", false},
        {"4F33CEC5FFEB7-4A19-92E4-E5034A546EE0", false},
        {"4F33CEC5-FEB7-4A19-92E4-E5034A546E_0", false},
        {"4F33CEC5-FEB7-4A19-92E4-E5034A546E-0", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStringEx(c.text).IsGUID(), c.guid) << c.text;
}

TEST(StringExTest, CuttingAtACharacter)
{
    struct Case {
        const char* text;
        char ch;
        const char* left;
        const char* right;
        const char* leftBack;
        const char* rightBack;
    } const cases[] = {
        {"a\\b\\c", '\\', "a", "b\\c", "a\\b", "c"},
        {"abc", '\\', "abc", "abc", "abc", "abc"},
        {"\\x", '\\', "", "x", "", "x"},
        {"x\\", '\\', "x", "", "x", ""},
        {"", '\\', "", "", "", ""},
    };
    for (const Case& c : cases) {
        const CStringEx text(c.text);
        EXPECT_EQ(Text(text.LeftChar(c.ch)), c.left) << c.text;
        EXPECT_EQ(Text(text.RightChar(c.ch)), c.right) << c.text;
        EXPECT_EQ(Text(text.LeftBackChar(c.ch)), c.leftBack) << c.text;
        EXPECT_EQ(Text(text.RightBackChar(c.ch)), c.rightBack) << c.text;
    }
}

TEST(StringExTest, EditingTheEnds)
{
    EXPECT_EQ(Text(CStringEx("a\\").AddCharEnd('\\')), "a\\");
    EXPECT_EQ(Text(CStringEx("a").AddCharEnd('\\')), "a\\");
    EXPECT_EQ(Text(CStringEx().AddCharEnd('\\')), "\\");
    EXPECT_EQ(Text(CStringEx().AddCharStart('<')), "<");
    EXPECT_EQ(Text(CStringEx("<a").AddCharStart('<')), "<a");
    EXPECT_EQ(Text(CStringEx("a").AddCharStart('<')), "<a");
    EXPECT_EQ(Text(CStringEx().RemoveCharStart('<')), "");
    EXPECT_EQ(Text(CStringEx("<<a").RemoveCharStart('<')), "<a");
    EXPECT_EQ(Text(CStringEx("a>>").RemoveCharEnd('>')), "a>");
    EXPECT_EQ(Text(CStringEx("a").RemoveCharEnd('>')), "a");
    EXPECT_EQ(Text(CStringEx("a").AddBrackets()), "<a>");
    EXPECT_EQ(Text(CStringEx("<a>").AddBrackets()), "<a>");
    EXPECT_EQ(Text(CStringEx("<a>").RemoveBrackets()), "a");
    EXPECT_EQ(Text(CStringEx("<").RemoveBrackets()), "");

    CStringEx guid("abc");
    EXPECT_EQ(Text(guid.AddCurlyBrackets()), "{abc}");
    EXPECT_EQ(Text(guid), "{abc}");
    EXPECT_EQ(Text(guid.RemoveCurlyBrackets()), "abc");
    EXPECT_EQ(Text(guid), "abc");
}

TEST(StringExTest, RemoveAmpersands)
{
    struct Case {
        const char* text;
        const char* result;
    } const cases[] = {
        {"&File", "File"}, {"A&&B", "A&B"}, {"&&&", "&"}, {"a&", "a"}, {"none", "none"}, {"", ""}, {"&a&b", "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(CStringEx(c.text).RemoveAmpersands()), c.result) << c.text;
}

TEST(StringExTest, RemoveBracketedText)
{
    struct Case {
        const char* text;
        const char* result;
    } const cases[] = {
        {"a<b>c<d>e", "ae"}, {"<WINDIR>\\x", "\\x"}, {"abc", "abc"}, {"a<b", "a<b"},
        {"a>b", "a>b"},      {"a>b<c", "a>b<c"},     {"x>a<b>c<y", "x>ac<y"},
    };
    for (const Case& c : cases) {
        const CStringEx text(c.text);
        EXPECT_EQ(Text(text.RemoveBracketedText()), c.result) << c.text;
        EXPECT_EQ(Text(text), c.text);
    }
}

TEST(StringExTest, GetBracketedTextListAppends)
{
    struct Case {
        const char* text;
        Texts tokens;
    } const cases[] = {
        {"<A>x<B>\\<C", {"old", "<A>", "<B>"}},
        {"none", {"old"}},
        {"a>b<c>", {"old", "", "<c>"}},
        {"<<a>>", {"old", "<<a>"}},
    };
    for (const Case& c : cases) {
        CStringList list;
        list.AddTail("old");
        CStringEx(c.text).GetBracketedTextList(list);
        EXPECT_EQ(ToTexts(list), c.tokens) << c.text;
    }
}

TEST(StringExTest, GetBracketedTextPrefix)
{
    EXPECT_EQ(Text(CStringEx("<abc>def").GetBracketedTextPrefix(true)), "abc");
    EXPECT_EQ(Text(CStringEx("<abc>def").GetBracketedTextPrefix(false)), "<abc>");
    EXPECT_EQ(Text(CStringEx("abc").GetBracketedTextPrefix(true)), "");
    EXPECT_EQ(Text(CStringEx("<abc").GetBracketedTextPrefix(false)), "");
    EXPECT_EQ(Text(CStringEx("x<abc>").GetBracketedTextPrefix(false)), "");
}

TEST(StringExTest, PlainSplitKeepsEveryUnit)
{
    struct Case {
        const char* text;
        Texts units;
    } const cases[] = {
        {"a,,b,", {"a", "", "b", ""}},
        {"a,", {"a", ""}},
        {",", {"", ""}},
        {" a , b ", {" a ", " b "}},
        {"one", {"one"}},
    };
    for (const Case& c : cases) {
        CStringArray array;
        EXPECT_EQ(CStringEx(c.text).TokenizeStringIntoStringArray(array, ',', true), static_cast<int>(c.units.size()));
        EXPECT_EQ(ToTexts(array), c.units) << c.text;
        CStringList list;
        EXPECT_EQ(CStringEx(c.text).TokenizeStringIntoStringList(list, ',', true), static_cast<int>(c.units.size()));
        EXPECT_EQ(ToTexts(list), c.units) << c.text;
    }
}

TEST(StringExTest, PlainSplitOfAnEmptyTextTouchesNothing)
{
    CStringArray array;
    array.Add("kept");
    EXPECT_EQ(CStringEx().TokenizeStringIntoStringArray(array, ',', true), 0);
    EXPECT_EQ(ToTexts(array), Texts{"kept"});
    CDWordArray numbers;
    numbers.Add(7);
    EXPECT_EQ(CStringEx().TokenizeStringIntoDWordArray(numbers, ',', 1, true), 0);
    EXPECT_EQ(ToValues(numbers), std::vector<DWORD>{7});
}

TEST(StringExTest, PlainSplitAppendsWithoutClear)
{
    CStringList list;
    list.AddTail("old");
    EXPECT_EQ(CStringEx("a;b").TokenizeStringIntoStringList(list, ';', false), 3);
    EXPECT_EQ(ToTexts(list), (Texts{"old", "a", "b"}));
    EXPECT_EQ(CStringEx("c").TokenizeStringIntoStringList(list, ';', true), 1);
    EXPECT_EQ(ToTexts(list), Texts{"c"});
}

TEST(StringExTest, PlainSplitIntoNumbers)
{
    struct Case {
        const char* text;
        int form;
        std::vector<DWORD> values;
    } const cases[] = {
        {"1,-2,x,42abc", 1, {1, 0xFFFFFFFE, 0, 42}},
        {"0x1F,ff,,10", 2, {31, 255, 0, 16}},
        {"0X1", 2, {('X' - '0') * 16u + 1u}},
        {"g", 2, {'g' - '0'}},
        {"0x100000000", 2, {0}},
        {"1,2", 3, {}},
        {"99999999999", 1, {0x7FFFFFFF}},
    };
    for (const Case& c : cases) {
        CDWordArray array;
        EXPECT_EQ(CStringEx(c.text).TokenizeStringIntoDWordArray(array, ',', c.form, true),
                  static_cast<int>(c.values.size()));
        EXPECT_EQ(ToValues(array), c.values) << c.text;
    }
}

TEST(StringExTest, QuotedSplit)
{
    struct Case {
        const char* text;
        const char* separators;
        Texts units;
    } const cases[] = {
        {"one, \"two, three\" 'x y'", ", ", {"one", "two, three", "'x y'"}},
        {"a, \"b\"", ",", {"a", "\"b\""}},
        {"\"\" a \"\",b", ",", {" a ", "b"}},
        {" a ; ;b;", ";", {"a", "b"}},
        {"'it\"s, fine', x", ",", {"'it\"s", "fine', x"}},
        {"a\"b,c", ",", {"a\"b,c"}},
        {"", ",", {}},
        {"a,b", "", {"a,b"}},
    };
    for (const Case& c : cases) {
        CStringArray array;
        EXPECT_EQ(CStringEx(c.text).TokenizeStringIntoStringArray(array, CString(c.separators), true),
                  static_cast<int>(c.units.size()));
        EXPECT_EQ(ToTexts(array), c.units) << c.text;
        CStringList list;
        CStringEx(c.text).TokenizeStringIntoStringList(list, CString(c.separators), true);
        EXPECT_EQ(ToTexts(list), c.units) << c.text;
    }
}

TEST(StringExTest, QuotedSplitClearsEvenForAnEmptyText)
{
    CStringArray array;
    array.Add("old");
    EXPECT_EQ(CStringEx().TokenizeStringIntoStringArray(array, CString(","), true), 0);
    EXPECT_EQ(array.GetSize(), 0);
    array.Add("old");
    EXPECT_EQ(CStringEx("a").TokenizeStringIntoStringArray(array, CString(","), false), 2);
}

TEST(StringExTest, QuotedSplitIntoNumbers)
{
    CDWordArray array;
    EXPECT_EQ(CStringEx("10,\"0x20\",").TokenizeStringIntoDWordArray(array, CString(","), 2, true), 2);
    EXPECT_EQ(ToValues(array), (std::vector<DWORD>{16, 32}));
    EXPECT_EQ(CStringEx("10 7").TokenizeStringIntoDWordArray(array, CString(" "), 5, true), 2);
    EXPECT_EQ(ToValues(array), (std::vector<DWORD>{10, 7}));
}

TEST(StringExTest, Joins)
{
    CStringList list;
    list.AddTail("a");
    list.AddTail("b");
    list.AddTail("");
    CStringEx joined("old");
    EXPECT_EQ(Text(joined.StringFromStringList(list, ", ")), "a, b, ");
    EXPECT_EQ(Text(joined), "a, b, ");
    EXPECT_EQ(Text(CStringEx(list, "|")), "a|b|");

    CStringArray array;
    EXPECT_EQ(Text(joined.StringFromStringArray(array, ",")), "");
    EXPECT_EQ(Text(joined), "");
    array.Add("x");
    EXPECT_EQ(Text(CStringEx(array, ",")), "x");
    array.Add("y");
    EXPECT_EQ(Text(CStringEx(array, "\\")), "x\\y");

    CDWordArray numbers;
    numbers.Add(1);
    numbers.Add(255);
    EXPECT_EQ(Text(CStringEx(numbers, ";", "%d")), "1;255");
    EXPECT_EQ(Text(CStringEx(numbers, "", "%02X")), "01FF");
    EXPECT_EQ(Text(CStringEx(CDWordArray(), ";", "%d")), "");
}

TEST(StringExTest, FindNoCaseAndFindOneOfEx)
{
    CStringEx text("Program Files\\PROGRAM");
    EXPECT_EQ(text.FindNoCase("program", 0), 0);
    EXPECT_EQ(text.FindNoCase("program", 1), 14);
    EXPECT_EQ(text.FindNoCase("missing", 0), -1);
    EXPECT_EQ(text.FindOneOfEx("\\ ", 0), 7);
    EXPECT_EQ(text.FindOneOfEx("\\ ", 8), 13);
    EXPECT_EQ(text.FindOneOfEx("?", 0), -1);
    EXPECT_EQ(text.FindOneOfEx(nullptr, 0), -1);
    EXPECT_EQ(CStringEx("\xc3\xa9t\xc3\xa9").FindNoCase("\xc3\x89T\xc3\x89", 0), 0);
}

TEST(StringExTest, ReplaceFirst)
{
    CStringEx text("aXbxX");
    EXPECT_EQ(text.ReplaceFirst("x", "yy", 0), 3);
    EXPECT_EQ(Text(text), "aXbyyX");
    EXPECT_EQ(text.ReplaceFirst("q", "z", 0), -1);
    EXPECT_EQ(Text(text), "aXbyyX");
    EXPECT_EQ(text.ReplaceFirstNoCase("x", "", 2), 5);
    EXPECT_EQ(Text(text), "aXbyy");
    EXPECT_EQ(text.ReplaceFirstNoCase("BY", "-", 0), 2);
    EXPECT_EQ(Text(text), "aX-y");
    EXPECT_EQ(text.ReplaceFirst("", "z", 0), -1);
    EXPECT_EQ(Text(text), "aX-y");
}

TEST(StringExTest, ReplaceNoCase)
{
    struct Case {
        const char* text;
        const char* find;
        const char* with;
        int start;
        const char* result;
        int count;
    } const cases[] = {
        {"aXbx", "x", "y", 0, "ayby", 2},
        {"<windir>\\<WinDir>", "<WINDIR>", "C:\\W", 0, "C:\\W\\C:\\W", 2},
        {"aaaa", "aa", "b", 0, "bb", 2},
        {"XaXa", "x", "-", 1, "-a-a", 2},
        {"xaxa", "x", "-", 1, "xa-a", 1},
        {"abc", "q", "-", 0, "abc", 0},
        {"abc", "", "-", 0, "abc", 0},
        {"x\xc3\xa9x", "\xc3\x89", "e", 0, "xex", 1},
    };
    for (const Case& c : cases) {
        CStringEx text(c.text);
        EXPECT_EQ(text.ReplaceNoCase(c.find, c.with, c.start), c.count) << c.text;
        EXPECT_EQ(Text(text), c.result) << c.text;
    }
}

TEST(StringExTest, ReplaceNonAlphaNumeric)
{
    CStringEx text("My App-1.0_x\xc3\xa9");
    EXPECT_EQ(text.ReplaceNonAlphaNumeric('_'), 5);
    EXPECT_EQ(Text(text), "My_App_1_0_x__");
}

TEST(StringExTest, FontInformationFromText)
{
    struct Case {
        const char* text;
        bool result;
        const char* face;
        int points;
        int charset;
    } const cases[] = {
        {"Tahoma;8;0", true, "Tahoma", 8, 0},
        {"Arial;10", true, "Arial", 10, 77},
        {"", false, "old", 99, 77},
        {"Courier New", true, "Courier New", 99, 77},
        {"X;big;2", true, "X", 99, 2},
        {"X; -3;258", true, "X", -3, 2},
        {"X;12pt;bold", true, "X", 12, 77},
        {"X;+12;+-3", true, "X", 12, 77},
        {";;", true, "", 99, 77},
    };
    for (const Case& c : cases) {
        CString face("old");
        int points = 99;
        unsigned char charset = 77;
        EXPECT_EQ(CStringEx::LoadFontInformationString(CString(c.text), face, points, charset), c.result) << c.text;
        EXPECT_EQ(Text(face), c.face) << c.text;
        EXPECT_EQ(points, c.points) << c.text;
        EXPECT_EQ(charset, c.charset) << c.text;
    }
}

TEST(StringExTest, AssignmentAndDestructionThroughTheBase)
{
    CStringEx text;
    text = CString("framework");
    EXPECT_EQ(Text(text), "framework");
    CStringEx other("other");
    text = other;
    EXPECT_EQ(Text(text), "other");
    CStringEx* owned = new CStringEx(text, 2);
    EXPECT_EQ(Text(*owned), "ot");
    delete owned;
}
