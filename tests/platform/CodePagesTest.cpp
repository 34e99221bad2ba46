#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextFolding.h"

#include "support/OwnProcessTest.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(CodePageConversion, InvalidSequencesAndBufferSizes) {
    WCHAR wide[8];
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\x93", 1, wide, 8), 0) << "a cut double-byte character";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xFA\x96\x7B", 4, nullptr, 0), 2);
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xFA\x96\x7B", 4, wide, 1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    const WCHAR japan[] = {0x65E5, 0x672C, 0};
    char bytes[8];
    EXPECT_EQ(WideCharToMultiByte(932, 0, reinterpret_cast<LPCWSTR>(japan), -1, bytes, 8, nullptr, nullptr), 5);
    EXPECT_STREQ(bytes, "\x93\xFA\x96\x7B");
    BOOL usedDefault = FALSE;
    EXPECT_EQ(WideCharToMultiByte(437, 0, reinterpret_cast<LPCWSTR>(japan), 2, bytes, 8, nullptr, &usedDefault), 2);
    EXPECT_EQ(std::string(bytes, 2), "??");
    EXPECT_TRUE(usedDefault);
}

// Bytes of ANSI text through wide text and back, as names pass the automation
// boundary both ways.
std::u16string AnsiToWide(const std::string& bytes) {
    if (bytes.empty()) return {};
    const int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string wide(static_cast<size_t>(size), u'\0');
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), size), size);
    return wide;
}

std::string WideToAnsi(const std::u16string& wide, BOOL* usedDefault = nullptr) {
    if (wide.empty()) return {};
    const int units = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), units, nullptr, 0, nullptr, usedDefault);
    std::string bytes(static_cast<size_t>(size), '\0');
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide.data(), units, bytes.data(), size, nullptr, usedDefault), size);
    return bytes;
}

std::string Hex(const std::string& bytes) {
    std::string text;
    for (const unsigned char byte : bytes) text += "0123456789ABCDEF"[byte >> 4], text += "0123456789ABCDEF"[byte & 15];
    return text;
}

// Every byte sequence of one and two bytes, and random ones of up to 12 bytes
// (seeded, so that a failure repeats), comes back from wide text as it was.
void ExpectEveryByteSequenceComesBack() {
    std::string failed;
    auto check = [&](const std::string& bytes) {
        if (WideToAnsi(AnsiToWide(bytes)) != bytes && failed.empty()) failed = Hex(bytes);
    };
    for (int first = 0; first < 0x100; ++first) {
        check(std::string(1, static_cast<char>(first)));
        for (int second = 0; second < 0x100; ++second)
            check(std::string{static_cast<char>(first), static_cast<char>(second)});
    }
    std::mt19937 random(40);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes(1 + random() % 12, '\0');
        for (char& byte : bytes) byte = static_cast<char>(0x80 | random());  // mostly outside ASCII
        if (round % 2 == 0) bytes[random() % bytes.size()] = static_cast<char>(random() % 0x80);
        check(bytes);
    }
    EXPECT_EQ(failed, "") << "the first sequence that did not come back";
}

// Stored names from cabinets written where the ANSI code page was 1252 or
// 932 are no UTF-8: each byte that does not decode is the lone surrogate
// U+DC00 plus the byte, and becomes that byte again.
TEST(AnsiCodePage, BytesThatAreNoUtf8ComeBackAsTheyWere) {
    ASSERT_EQ(GetACP(), CP_UTF8) << "these tests run with the default ANSI code page";
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string wide;
    } cases[] = {
        {"a letter of 1252", "caf\xE9.txt", u"caf\xDCE9.txt"},
        {"characters of 932", "\x93\xFA\x96\x7B.txt", u"\xDC93\xDCFA\xDC96{.txt"},
        {"a cut sequence", "\xE2\x82z", u"\xDCE2\xDC82z"},
        {"cut at the end", "ab\xF0\x9F\x98", u"ab\xDCF0\xDC9F\xDC98"},
        {"an overlong form", "\xC0\xAF", u"\xDCC0\xDCAF"},
        {"an encoded surrogate", "\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},
        {"UTF-8 around it", "\xC3\xA9\xFF\xC3\xA9", u"\u00E9\xDCFF\u00E9"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(AnsiToWide(test.bytes), test.wide) << test.name;
        EXPECT_EQ(WideToAnsi(test.wide), test.bytes) << test.name;
    }
    ExpectEveryByteSequenceComesBack();
}

// Only the surrogates that stand for bytes are bytes; other lone surrogates
// are replaced as before, and the strict flags refuse both.
TEST(AnsiCodePage, OtherLoneSurrogatesAreNoBytes) {
    for (const std::u16string wide : {u"\xDC7F", u"\xDD00", u"\xD800"})
        EXPECT_EQ(WideToAnsi(wide), "\xEF\xBF\xBD") << Hex(std::string(wide.begin(), wide.end()));
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, u"a\xDCE9", 2, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "a\xE9", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    // UTF-8 named as such keeps the platform's replacement character.
    WCHAR wide[4];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xE9", 2, wide, 4), 2);
    EXPECT_EQ(wide[1], 0xFFFD);
}

// The ANSI code page is a setting of the process: VN_ANSI_CODE_PAGE, read at
// its first use. Each case runs in a process of its own.
TEST(AnsiCodePage, IsTheSettingOfTheProcess) {
    struct Case {
        const char* test;
        const char* setting;
    } cases[] = {
        {"AnsiCodePageSet.DISABLED_To1252", "VN_ANSI_CODE_PAGE=1252"},
        {"AnsiCodePageSet.DISABLED_To932", "VN_ANSI_CODE_PAGE=932"},
        {"AnsiCodePageSet.DISABLED_ToNothingUsable", "VN_ANSI_CODE_PAGE=1200"},
        {"AnsiCodePageSet.DISABLED_ToNothingUsable", "VN_ANSI_CODE_PAGE=cp1252"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(RunTestInOwnProcess(test.test, {test.setting, "LC_ALL=C"}), 0) << test.setting;
}

// Names written where the ANSI code page was 1252 read as text.
TEST(AnsiCodePageSet, DISABLED_To1252) {
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(AnsiToWide("caf\xE9 \x80 \x9F"), u"caf\u00E9 \u20AC \u0178");
    EXPECT_EQ(WideToAnsi(u"caf\u00E9 \u20AC"), "caf\xE9 \x80");
    // 0x81 is no character of 1252.
    EXPECT_EQ(AnsiToWide("\x81"), u"\xDC81");
    BOOL usedDefault = FALSE;
    EXPECT_EQ(WideToAnsi(u"\u4E2D", &usedDefault), "?");
    EXPECT_TRUE(usedDefault);
    // Its letters fold as letters when case does not count.
    EXPECT_EQ(lstrcmpiA("caf\xE9 \x9C", "CAF\xC9 \x8C"), 0);
    EXPECT_EQ(FoldedText("caf\xE9"), FoldedText("CAF\xC9"));
    EXPECT_NE(lstrcmpiA("\x81", "\x82"), 0);
    ExpectEveryByteSequenceComesBack();
}

TEST(AnsiCodePageSet, DISABLED_To932) {
    EXPECT_EQ(GetACP(), 932u);
    EXPECT_EQ(AnsiToWide("\x93\xFA\x96\x7B\\a"), u"\u65E5\u672C\\a");
    EXPECT_EQ(WideToAnsi(u"\u65E5\u672C"), "\x93\xFA\x96\x7B");
    // A lead byte without its trail byte, and one before a byte that is no trail.
    EXPECT_EQ(AnsiToWide("a\x93"), u"a\xDC93");
    EXPECT_EQ(AnsiToWide("\x93\x0A"), u"\xDC93\n");
    ExpectEveryByteSequenceComesBack();
}

// A code page that does not read ASCII as ASCII, or a setting that is no
// number, leaves UTF-8.
TEST(AnsiCodePageSet, DISABLED_ToNothingUsable) {
    EXPECT_EQ(GetACP(), CP_UTF8);
    EXPECT_EQ(AnsiToWide("\xC3\xA9\xE9"), u"\u00E9\xDCE9");
}

}  // namespace
