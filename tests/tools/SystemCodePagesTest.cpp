#include "tools/System.h"

#include "support/FileFixture.h"

#include "platform/Text.h"

#include <string>

namespace {

struct CodePageCase {
    UINT codePage;
    std::string bytes;    // the text in that code page
    std::string utf16;    // the same text in UTF-16LE, after the mark
};

class SystemCodePagesTest : public FileFixtureTest, public ::testing::WithParamInterface<CodePageCase> {
protected:
    CPathEx HomePath(const std::string& relative) const { return CPathEx(Home(relative).c_str()); }
};

const std::string kMark = "\xFF\xFE";

TEST_P(SystemCodePagesTest, FilesConvertBothWays) {
    const CodePageCase& example = GetParam();
    Write("text.txt", example.bytes);
    ASSERT_TRUE(CSystem::ConvertFileToUnicode(HomePath("text.txt"), HomePath("wide.txt"), example.codePage));
    EXPECT_EQ(Read("wide.txt"), kMark + example.utf16);
    ASSERT_TRUE(CSystem::ConvertFileFromUnicode(HomePath("wide.txt"), HomePath("back.txt"), example.codePage));
    EXPECT_EQ(Read("back.txt"), example.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, SystemCodePagesTest,
    ::testing::Values(CodePageCase{1252, "caf\xE9 \x80", std::string("c\0a\0f\0\xE9\0 \0\xAC\x20", 12)},
                      CodePageCase{437, "\x82\xB0", std::string("\xE9\0\x91\x25", 4)},
                      CodePageCase{850, "\x82\xD5", std::string("\xE9\0\x31\x01", 4)},
                      CodePageCase{932, "\x93\xFA\x96\x7B" "a", std::string("\xE5\x65\x2C\x67" "a\0", 6)},
                      CodePageCase{CP_UTF8, "\xC3\xA9", std::string("\xE9\0", 2)}),
    [](const ::testing::TestParamInfo<CodePageCase>& info) { return "CP" + std::to_string(info.param.codePage); });

class SystemCodePageFailures : public FileFixtureTest {
protected:
    CPathEx HomePath(const std::string& relative) const { return CPathEx(Home(relative).c_str()); }
};

TEST_F(SystemCodePageFailures, UnknownCodePagesAreInvalidParameters) {
    Write("text.txt", "abc");
    EXPECT_FALSE(CSystem::ConvertFileToUnicode(HomePath("text.txt"), HomePath("wide.txt"), 12345));
    EXPECT_EQ(CSystem::GetLastSystemError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(Exists("wide.txt"));
    Write("wide.txt", kMark + std::string("a\0b\0", 4));
    EXPECT_FALSE(CSystem::ConvertFileFromUnicode(HomePath("wide.txt"), HomePath("back.txt"), 12345));
    EXPECT_EQ(CSystem::GetLastSystemError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(Exists("back.txt"));
}

TEST_F(SystemCodePageFailures, CharactersACodePageLacksBecomeTheDefault) {
    Write("wide.txt", kMark + std::string("a\0\xE5\x65" "b\0", 6));
    ASSERT_TRUE(CSystem::ConvertFileFromUnicode(HomePath("wide.txt"), HomePath("back.txt"), 1252));
    EXPECT_EQ(Read("back.txt"), "a\x7F" "b");
    // A byte the code page leaves undefined reads as the replacement character.
    Write("odd.txt", "a\x81");
    ASSERT_TRUE(CSystem::ConvertFileToUnicode(HomePath("odd.txt"), HomePath("odd16.txt"), 1252));
    EXPECT_EQ(Read("odd16.txt"), kMark + std::string("a\0\xFD\xFF", 4));
}

}  // namespace
