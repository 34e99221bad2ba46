#include "platform/Errors.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const unsigned char* Bytes(const char* text) { return reinterpret_cast<const unsigned char*>(text); }

int Sign(int value) { return (value > 0) - (value < 0); }

// Converts with the size taken first, as callers do; empty with the last error on failure.
std::u16string ToWide(const std::string& text, DWORD flags = 0) {
    int size = MultiByteToWideChar(CP_UTF8, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size == 0) return {};
    std::u16string wide(size, u'\0');
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, flags, text.data(), static_cast<int>(text.size()), wide.data(), size),
              size);
    return wide;
}

std::string ToMultiByte(const std::u16string& wide, DWORD flags = 0, const char* defaultChar = nullptr,
                        BOOL* usedDefault = nullptr) {
    int wideSize = static_cast<int>(wide.size());
    int size = WideCharToMultiByte(CP_ACP, flags, wide.data(), wideSize, nullptr, 0, defaultChar, usedDefault);
    if (size == 0) return {};
    std::string text(size, '\0');
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, flags, wide.data(), wideSize, text.data(), size, defaultChar, usedDefault),
              size);
    return text;
}

}  // namespace

TEST(Text, MultiByteToWideCharConvertsEveryEncodedLength) {
    struct Case {
        const char* name;
        std::string text;
        std::u16string wide;
    } cases[] = {
        {"ASCII", "Setup.exe", u"Setup.exe"},
        {"two bytes", "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"three bytes", "\xE2\x82\xAC 5", u"\u20AC 5"},
        {"four bytes become a surrogate pair", "\xF0\x9F\x98\x80!", u"\xD83D\xDE00!"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"embedded zero with an explicit size", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"lone continuation byte", "a\x80z", u"a\xFFFDz"},
        {"cut sequence is one replacement", "\xE2\x82z", u"\xFFFDz"},
        {"cut at the end of the text", "ab\xF0\x9F\x98", u"ab\xFFFD"},
        {"overlong form", "\xC0\xAF", u"\xFFFD\xFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"byte never used", "\xFF\xFE", u"\xFFFD\xFFFD"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(ToWide(test.text), test.wide) << test.name;
    }
}

TEST(Text, InvalidUtf8FailsWhenAskedTo) {
    for (const char* text : {"a\x80", "\xC3", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80"}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0), 0) << text;
        EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION) << text;
    }
    EXPECT_EQ(ToWide("\xC3\xA9", MB_ERR_INVALID_CHARS), u"\u00E9");
}

TEST(Text, ConversionSizes) {
    char16_t wide[8];
    // -1 takes the terminating zero along.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC3\xA9t", -1, nullptr, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC3\xA9t", -1, wide, 8), 3);
    EXPECT_EQ(std::u16string(wide), u"\u00E9t");
    // The size needed is exact: one unit less does not fit.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC3\xA9t", -1, wide, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    char text[8];
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", -1, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", -1, text, 4, nullptr, nullptr), 4);
    EXPECT_STREQ(text, "\xE2\x82\xAC");
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", 1, text, 3, nullptr, nullptr), 3);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", -1, text, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(Text, ConversionArgumentsAreChecked) {
    char16_t wide[4];
    struct Case {
        const char* name;
        UINT codePage;
        const char* text;
        int size;
        char16_t* target;
        int targetSize;
    } cases[] = {
        {"empty source", CP_ACP, "a", 0, wide, 4},
        {"negative size", CP_ACP, "a", -2, wide, 4},
        {"no source", CP_ACP, nullptr, -1, wide, 4},
        {"no target with a size", CP_ACP, "a", -1, nullptr, 4},
        {"negative target size", CP_ACP, "a", -1, wide, -1},
        {"code page the C library does not know", 12345, "a", -1, wide, 4},
    };
    for (const Case& test : cases) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(MultiByteToWideChar(test.codePage, 0, test.text, test.size, test.target, test.targetSize), 0)
            << test.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << test.name;
    }
    // The composition flags that callers pass for the ANSI code page are accepted.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED | MB_USEGLYPHCHARS, "ab", 2, wide, 4), 2);
}

TEST(Text, WideCharToMultiByteConvertsAndReplacesLoneSurrogates) {
    struct Case {
        const char* name;
        std::u16string wide;
        std::string text;
    } cases[] = {
        {"ASCII", u"Disk1", "Disk1"},
        {"two bytes", u"\u00C9cole", "\xC3\x89""cole"},
        {"three bytes", u"\u4E2D", "\xE4\xB8\xAD"},
        {"surrogate pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"lone high surrogate", u"\xD83Dx", "\xEF\xBF\xBDx"},
        {"lone low surrogate", u"\xDE00", "\xEF\xBF\xBD"},
        {"pair in the wrong order", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"high surrogate at the end", u"a\xD83D", "a\xEF\xBF\xBD"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(ToMultiByte(test.wide), test.text) << test.name;
        if (test.text.find("\xEF\xBF\xBD") == std::string::npos) {
            EXPECT_EQ(ToWide(test.text), test.wide) << test.name << " back";
        }
    }
}

TEST(Text, DefaultCharStandsForLoneSurrogates) {
    BOOL used = TRUE;
    EXPECT_EQ(ToMultiByte(u"\u00E9\u20AC", WC_COMPOSITECHECK | WC_DEFAULTCHAR, "\x7F", &used), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_FALSE(used);
    EXPECT_EQ(ToMultiByte(u"a\xDC00z", WC_COMPOSITECHECK | WC_DEFAULTCHAR, "\x7F", &used), "a\x7Fz");
    EXPECT_TRUE(used);

    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"a\xDC00", 2, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(Text, CaseBlindComparisonFoldsUnicodeLetters) {
    struct Case {
        const char* first;
        const char* second;
        int order;
    } cases[] = {
        {"Program Files", "PROGRAM FILES", 0},
        {"abc", "abd", -1},
        {"abc", "ab", 1},
        {"", "", 0},
        // Folding goes to lower case, so '_' sorts before letters as in the run-time library.
        {"_", "A", -1},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", 0},                   // été / ÉTÉ
        {"\xC3\x84rger", "\xC3\xA4RGER", 0},                              // Ärger / äRGER
        {"\xCE\x91\xCE\xB2\xCE\x93", "\xCE\xB1\xCE\x92\xCE\xB3", 0},      // ΑβΓ / αΒγ
        {"\xCE\xA3\xCE\x91\xCE\xA3", "\xCF\x83\xCE\xB1\xCF\x82", 0},      // ΣΑΣ / σας: final sigma
        {"\xD0\x96", "\xD0\xB6", 0},                                      // Ж / ж
        {"\xE2\x84\xAA", "k", 0},                                         // Kelvin sign / k
        {"file\xE2\x84\xAA", "FILEk", 0},                                // the same after an ASCII start
        {"stra\xC3\x9F" "e", "STRASSE", 1},                               // simple mapping: ß stays one letter
        {"\xC3\xA9", "f", 1},                                             // é after every ASCII letter
        // Bytes outside UTF-8 stand for themselves, the letters around them still fold.
        {"\xFF" "abc", "\xFF" "ABC", 0},
        {"a\xC3", "A\xC3", 0},
        {"\xC3", "\xC3\xA9", -1},
        {"\xC3\x28", "\xC3\x29", -1},
        {"x\x80", "X\x81", -1},
    };
    for (const Case& test : cases) {
        std::string label = std::string(test.first) + " | " + test.second;
        EXPECT_EQ(Sign(_mbsicmp(Bytes(test.first), Bytes(test.second))), test.order) << label;
        EXPECT_EQ(Sign(_mbsicmp(Bytes(test.second), Bytes(test.first))), -test.order) << label;
        EXPECT_EQ(Sign(_stricmp(test.first, test.second)), test.order) << label;
        EXPECT_EQ(Sign(lstrcmpiA(test.first, test.second)), test.order) << label;
        EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, test.first, -1, test.second, -1),
                  CSTR_EQUAL + test.order)
            << label;
    }
}

TEST(Text, ExactComparisonIsByteOrder) {
    struct Case {
        const char* first;
        const char* second;
        int order;
    } cases[] = {
        {"abc", "abc", 0},  {"A", "a", -1},          {"_", "A", 1},
        {"a", "ab", -1},    {"z", "\xC3\xA9", -1},   {"\x80", "\x7F", 1},
        {"\xC3\xA9", "\xC3\x89", 1},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(Sign(_mbscmp(Bytes(test.first), Bytes(test.second))), test.order) << test.first;
        EXPECT_EQ(Sign(lstrcmpA(test.first, test.second)), test.order) << test.first;
        EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, test.first, -1, test.second, -1), CSTR_EQUAL + test.order)
            << test.first;
    }
}

TEST(Text, LimitedComparisonsStopAfterTheCount) {
    EXPECT_EQ(_strnicmp("Setup1.cab", "SETUP2.CAB", 5), 0);
    EXPECT_NE(_strnicmp("Setup1.cab", "SETUP2.CAB", 6), 0);
    EXPECT_EQ(_strnicmp("ab", "AB", 10), 0);
    EXPECT_EQ(_mbsnbicmp(Bytes("\xC3\x89" "cole1"), Bytes("\xC3\xA9" "COLE2"), 6), 0);
    EXPECT_LT(_mbsnbicmp(Bytes("\xC3\x89" "cole1"), Bytes("\xC3\xA9" "COLE2"), 7), 0);
    // A count that cuts a character compares its bytes as they are.
    EXPECT_EQ(_mbsnbicmp(Bytes("\xC3\x89"), Bytes("\xC3\xA9"), 1), 0);
    EXPECT_EQ(_mbsnbcmp(Bytes("abcX"), Bytes("abcY"), 3), 0);
    EXPECT_LT(_mbsnbcmp(Bytes("abcX"), Bytes("abcY"), 4), 0);
    EXPECT_EQ(_mbsnbcmp(Bytes("a"), Bytes("b"), 0), 0);
}

TEST(Text, CompareStringTakesSizes) {
    const char* switches[] = {"/a", "-a", "/lx", "/r"};
    for (const char* option : switches) {
        std::string upper = option;
        upper[1] = static_cast<char>(upper[1] - 0x20);
        EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, upper.c_str(), -1, option, -1), CSTR_EQUAL);
    }
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, "/Pfile", 2, "/p", -1), CSTR_EQUAL);
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, "/Pfile", -1, "/p", -1), CSTR_GREATER_THAN);
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "/A", -1, "/a", -1), CSTR_LESS_THAN);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, nullptr, -1, "/a", -1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Text, NullTextsCountAsEmpty) {
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_EQ(lstrlenA("\xC3\xA9"), 2);
    EXPECT_EQ(lstrcmpiA(nullptr, ""), 0);
    EXPECT_LT(lstrcmpA(nullptr, "a"), 0);
}

TEST(Text, CaseChangeInPlaceKeepsPositions) {
    struct Case {
        const char* name;
        const char* text;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"ASCII", "Disk1.Cab", "DISK1.CAB", "disk1.cab"},
        {"Latin-1", "\xC3\xA9t\xC3\x89", "\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"},
        {"Greek with final sigma", "\xCE\xBB\xCF\x82\xCE\xA9", "\xCE\x9B\xCE\xA3\xCE\xA9", "\xCE\xBB\xCF\x82\xCF\x89"},
        {"titlecase digraph", "\xC7\x85", "\xC7\x84", "\xC7\x86"},
        {"invalid bytes stay", "a\xFF\xC3z", "A\xFF\xC3Z", "a\xFF\xC3z"},
        // Other case of another encoded length: dotless i, long s, Kelvin sign, U+023F.
        {"lengths differ", "\xC4\xB1\xC5\xBF\xE2\x84\xAA\xC8\xBF", "\xC4\xB1\xC5\xBF\xE2\x84\xAA\xC8\xBF",
         "\xC4\xB1\xC5\xBF\xE2\x84\xAA\xC8\xBF"},
        {"sharp s has no capital of one letter", "stra\xC3\x9F" "e", "STRA\xC3\x9F" "E", "stra\xC3\x9F" "e"},
    };
    for (const Case& test : cases) {
        std::string upper = test.text;
        std::string lower = test.text;
        EXPECT_EQ(_mbsupr(reinterpret_cast<unsigned char*>(upper.data())), reinterpret_cast<unsigned char*>(upper.data()));
        _mbslwr(reinterpret_cast<unsigned char*>(lower.data()));
        EXPECT_EQ(upper, test.upper) << test.name;
        EXPECT_EQ(lower, test.lower) << test.name;
    }
}

TEST(Text, CharactersAreWalkedWhole) {
    const unsigned char* text = Bytes("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF");
    EXPECT_EQ(_mbslen(text), 5u);
    EXPECT_EQ(_mbsinc(text), text + 1);
    EXPECT_EQ(_mbsinc(text + 1), text + 3);
    EXPECT_EQ(_mbsinc(text + 3), text + 6);
    EXPECT_EQ(_mbsinc(text + 6), text + 10);
    EXPECT_EQ(_mbsinc(text + 10), text + 11);
    EXPECT_EQ(_mbslen(Bytes("")), 0u);
    EXPECT_EQ(_mbslen(Bytes("\xE2\x82")), 2u);
}

TEST(Text, FindingCharactersAndTexts) {
    const unsigned char* path = Bytes("C:\\Caf\xC3\xA9\\Men\xC3\xBC.txt");
    EXPECT_EQ(_mbschr(path, '\\'), path + 2);
    EXPECT_EQ(_mbsrchr(path, '\\'), path + 8);
    EXPECT_EQ(_mbschr(path, 0xC3A9), path + 6);
    EXPECT_EQ(_mbschr(path, 0), path + 18);
    EXPECT_EQ(_mbsrchr(path, 0), path + 18);
    EXPECT_EQ(_mbschr(path, 0xA9), nullptr);  // a byte inside a character is no character
    EXPECT_EQ(_mbschr(path, '/'), nullptr);
    EXPECT_EQ(_mbsrchr(path, '/'), nullptr);

    EXPECT_EQ(_mbsstr(path, Bytes("\xC3\xBC.")), path + 12);
    EXPECT_EQ(_mbsstr(path, Bytes("")), path);
    EXPECT_EQ(_mbsstr(path, Bytes(".txt")), path + 14);
    EXPECT_EQ(_mbsstr(path, Bytes(".txtx")), nullptr);
    EXPECT_EQ(_mbsstr(path, Bytes("\xBC")), nullptr);  // not at a character start
}

TEST(Text, BoundedCopyPadsAndNeverCutsACharacter) {
    unsigned char target[8];
    std::fill(std::begin(target), std::end(target), 'x');
    _mbsnbcpy(target, Bytes("ab"), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(target), 8), std::string("ab\0\0\0\0xx", 8));

    std::fill(std::begin(target), std::end(target), 'x');
    _mbsnbcpy(target, Bytes("abcdef"), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(target), 4), "abcx");

    std::fill(std::begin(target), std::end(target), 'x');
    _mbsnbcpy(target, Bytes("a\xE2\x82\xAC"), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(target), 4), std::string("a\0\0x", 4));
}

TEST(Text, ByteClasses) {
    for (unsigned int ch : {'a', 'Z', '0', '9'}) EXPECT_TRUE(_ismbcalnum(ch)) << ch;
    // A byte above 0x7F arrives sign-extended from a char.
    for (unsigned int ch : {unsigned{'_'}, unsigned{' '}, 0xE9u, 0xC3A9u, static_cast<unsigned int>(static_cast<char>(0xE9))}) {
        EXPECT_FALSE(_ismbcalnum(ch)) << ch;
    }
    EXPECT_TRUE(_ismbblead(0xC3));
    EXPECT_TRUE(_ismbblead(0xF0));
    EXPECT_FALSE(_ismbblead(0x80));
    EXPECT_FALSE(_ismbblead(0xC0));
    EXPECT_FALSE(_ismbblead('a'));
}

TEST(IsTextUnicode, TellsUtf16FromBytes) {
    struct Case {
        std::string bytes;
        bool unicode;
    };
    const Case cases[] = {
        {std::string("a\0b\0c\0", 6), true},
        {std::string("\xFF\xFE", 2), true},
        {std::string("\xFF\xFE" "a\0", 4), true},
        {"abc", false},  // odd length
        {"abcd", false},
        {std::string("\xFE\xFF\0a", 4), false},  // byte-reversed
        {std::string("\0a\0b\0c", 6), false},
        {std::string("a\0\0\0", 4), false},  // a zero unit
        {"a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTextUnicode(c.bytes.data(), static_cast<int>(c.bytes.size()), nullptr) != FALSE, c.unicode)
            << "bytes of size " << c.bytes.size();
    int tests = IS_TEXT_UNICODE_SIGNATURE | IS_TEXT_UNICODE_ODD_LENGTH;
    EXPECT_FALSE(IsTextUnicode("\xFF\xFE" "a", 3, &tests));
    EXPECT_EQ(tests, IS_TEXT_UNICODE_SIGNATURE | IS_TEXT_UNICODE_ODD_LENGTH);
    tests = IS_TEXT_UNICODE_STATISTICS;
    EXPECT_FALSE(IsTextUnicode("\xFF\xFE", 2, &tests));
    EXPECT_EQ(tests, 0);
}
