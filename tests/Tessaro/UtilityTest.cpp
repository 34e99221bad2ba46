#include "src/Tessaro/storage/Utility.h"

#include "platform/Errors.h"

#include "support/VersionImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class UtilityFiles : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "utilityXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }
    void Write(const std::string& path, const std::string& content) const { std::ofstream(path) << content; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path m_folder;
};

TEST_F(UtilityFiles, FreshModeEmptiesAnExistingFile) {
    const std::string path = PathOf("data.bin");
    Write(path, "old content");
    HANDLE handle = FileOpenMode(path.c_str(), 1);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(FileGetSize(handle), 0u);
    EXPECT_EQ(FileClose(handle), 0);
}

TEST_F(UtilityFiles, ExistingOnlyModesFailOnAMissingFile) {
    for (int mode : {2, 17, 64, 66, 7}) {
        SetLastError(0);
        EXPECT_EQ(FileOpenMode(PathOf("missing").c_str(), mode), INVALID_HANDLE_VALUE) << mode;
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << mode;
    }
}

TEST_F(UtilityFiles, BlocksBytesSeekAndTruncate) {
    const std::string path = PathOf("data.bin");
    HANDLE handle = FileOpenMode(path.c_str(), 4162);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    DWORD count = 5;
    EXPECT_EQ(FileWriteBlock(handle, "hello", &count), 5);
    EXPECT_EQ(FileWriteByte('!', handle), '!');
    DWORD position = 0;
    EXPECT_EQ(FileTell(handle, &position), 6u);
    EXPECT_EQ(position, 6u);

    position = 1;
    EXPECT_EQ(FileSeek(handle, &position), 1u);
    char buffer[16] = {};
    count = sizeof buffer;
    EXPECT_EQ(FileReadBlock(handle, buffer, &count), 5);
    EXPECT_EQ(count, 5u);
    EXPECT_STREQ(buffer, "ello!");
    EXPECT_EQ(FileReadByte(handle), -1);

    EXPECT_EQ(FileSeekTruncate(handle, 2), 2u);
    EXPECT_EQ(FileGetSize(handle), 2u);
    EXPECT_EQ(FileWriteByte('y', handle), 'y');
    EXPECT_EQ(FileClose(handle), 0);
    EXPECT_EQ(Read(path), "hey");
}

TEST_F(UtilityFiles, HomeFormPathsReachTheSameFile) {
    Write(PathOf("Data.bin"), "abc");
    std::string home = "C:" + PathOf("DATA.BIN");
    std::replace(home.begin(), home.end(), '/', '\\');
    HANDLE handle = FileOpenMode(home.c_str(), 2);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(FileGetSize(handle), 3u);
    FileClose(handle);
    EXPECT_EQ(FileOpenMode("D:\\x.bin", 2), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(UtilityFiles, ReadOnlyModeRefusesWrites) {
    const std::string path = PathOf("data.bin");
    Write(path, "abc");
    HANDLE handle = FileOpenMode(path.c_str(), 2);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(FileReadByte(handle), 'a');
    EXPECT_EQ(FileWriteByte('x', handle), -1);
    FileClose(handle);
    EXPECT_EQ(Read(path), "abc");
}

TEST_F(UtilityFiles, MoveNeverReplacesAndDeleteRemoves) {
    const std::string from = PathOf("a.txt"), to = PathOf("b.txt");
    Write(from, "a");
    Write(to, "b");
    EXPECT_EQ(FileMove(from.c_str(), to.c_str()), -1);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(FileDelete(to.c_str()), 0);
    EXPECT_EQ(FileMove(from.c_str(), to.c_str()), 0);
    EXPECT_EQ(Read(to), "a");
    EXPECT_EQ(FileDelete(from.c_str()), -1);
}

// The attribute functions once copied the path into a fixed buffer; a path of
// any length must work, with its trailing backslash removed.
TEST_F(UtilityFiles, AttributesOfALongPathWithTrailingBackslash) {
    fs::path deep = m_folder;
    for (int level = 0; level < 8; ++level)
        deep /= std::string(100, static_cast<char>('a' + level));
    fs::create_directories(deep);
    const std::string file = (deep / "file.txt").string();
    Write(file, "x");
    ASSERT_GT(file.size(), 600u);

    EXPECT_EQ(FileGetAttributes((deep.string() + "\\").c_str()) & 0x10, 0x10u);
    EXPECT_EQ(FileGetAttributes(file.c_str()) & 0x11, 0u);
    EXPECT_TRUE(FileSetAttributes(file.c_str(), 0x01));
    EXPECT_EQ(FileGetAttributes(file.c_str()) & 0x01, 0x01u);
    EXPECT_TRUE(FileSetAttributes(file.c_str(), 0x20));
    EXPECT_EQ(FileGetAttributes(file.c_str()) & 0x01, 0u);
    EXPECT_EQ(FileGetAttributes(PathOf("missing").c_str()), 0u);
}

TEST_F(UtilityFiles, VersionOfFilesWithoutVersionInformation) {
    const std::string path = PathOf("plain.txt");
    Write(path, "x");
    DWORD most = 0, least = 0;
    EXPECT_EQ(FileGetVersion("", &most, &least), -1);
    EXPECT_EQ(FileGetVersion(PathOf("missing").c_str(), &most, &least), -2);
    EXPECT_EQ(FileGetVersion(path.c_str(), &most, &least), -8);
}

// Both kinds of program file give their fixed version halves; a version block
// that is no version block counts as none.
TEST_F(UtilityFiles, VersionOfProgramFiles) {
    for (bool plus : {false, true}) {
        const std::string path = PathOf(plus ? "Tools64.dll" : "Tools.exe");
        const Bytes image = PeImage(plus, VersionBlockBytes(0x00070001, 0x00020003, true));
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                    static_cast<std::streamsize>(image.size()));
        DWORD most = 0, least = 0;
        EXPECT_EQ(FileGetVersion(path.c_str(), &most, &least), 0) << path;
        EXPECT_EQ(most, 0x00070001u);
        EXPECT_EQ(least, 0x00020003u);
    }
    const std::string noVersion = PathOf("Plain.dll");
    const Bytes image = PeImage(false, Bytes(8, 0));
    std::ofstream(noVersion, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                     static_cast<std::streamsize>(image.size()));
    DWORD most = 0, least = 0;
    EXPECT_EQ(FileGetVersion(noVersion.c_str(), &most, &least), -8);
}

TEST(UtilityText, ParseHex) {
    struct Case {
        const char* text;
        DWORD value;
    } cases[] = {{"0x1F", 31}, {"1f 2", 31}, {"0XfF", 255}, {"", 0}, {"0x", 0}, {"12g4", 0x12}, {"FFFFFFFF", 0xFFFFFFFF}};
    for (const Case& c : cases) {
        DWORD value = 7;
        EXPECT_TRUE(ParseHex(c.text, &value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    DWORD value = 7;
    EXPECT_FALSE(ParseHex(nullptr, &value));
}

TEST(UtilityText, PathStripTrailingBackslash) {
    struct Case {
        const char* path;
        const char* stripped;
    } cases[] = {{"C:\\dir\\", "C:\\dir"}, {"C:\\", "C:\\"}, {"dir", "dir"}, {"\\", ""}, {"", ""}, {"a\\\\", "a\\"}};
    for (const Case& c : cases) {
        std::string path = c.path;
        EXPECT_STREQ(PathStripTrailingBackslash(path.data()), c.stripped) << c.path;
    }
}

// "ä" is two bytes (C3 A4) whose second byte must never be matched alone.
TEST(UtilityText, FindStepsWholeCharacters) {
    EXPECT_EQ(StrFind("abcabc", "ca"), 2);
    EXPECT_EQ(StrFind("abc", ""), 0);
    EXPECT_EQ(StrFind("abc", "abcd"), -1);
    EXPECT_EQ(StrFind("\xC3\xA4x", "\xA4x"), -1);
    EXPECT_EQ(StrFind("x\xC3\xA4y", "\xC3\xA4y"), 1);
}

TEST(UtilityText, FindNoCaseOnTextsOfAnyLength) {
    const std::string text = std::string(3000, 'x') + "Needle\xC3\x84" + std::string(10, 'y');
    const std::string pattern = std::string(600, 'X') + "nEEDLE\xC3\xA4";
    EXPECT_EQ(StrFindNoCase(text.c_str(), pattern.c_str()), 2400);
    EXPECT_EQ(StrFindNoCase(text.c_str(), "needles"), -1);
}

TEST(UtilityText, FindCharByCode) {
    const char* text = "a\xC3\xA4\xC3\x84" "b";
    EXPECT_EQ(StrFindChar(text, 0xA4C3), text + 1);
    EXPECT_EQ(StrFindChar(text, 0x84C3), text + 3);
    EXPECT_EQ(StrFindChar(text, 'b'), text + 5);
    EXPECT_EQ(StrFindChar(text, 0xC3), nullptr);
    EXPECT_EQ(StrFindChar(text, 'z'), nullptr);
}

TEST(UtilityText, CharacterSteppingAndCase) {
    const char* text = "a\xC3\xA4" "b";
    EXPECT_EQ(StrCharNext(text), text + 1);
    EXPECT_EQ(StrCharNext(text + 1), text + 3);
    EXPECT_EQ(StrCharNext(text + 4), text + 4);
    EXPECT_EQ(StrCharPrev(text, text + 3), text + 1);
    EXPECT_EQ(StrCharPrev(text, text), text);
    EXPECT_TRUE(StrIsDoubleByte(text + 1));
    EXPECT_FALSE(StrIsDoubleByte(text));

    EXPECT_EQ(CharToUpperCode("\xC3\xA4z"), 0x84C3u);
    EXPECT_EQ(CharToUpperCode("q"), static_cast<UINT>('Q'));
    EXPECT_EQ(static_cast<USHORT>(CodeToLower(0x84C3)), 0xA4C3);
    EXPECT_EQ(CodeToUpper('a'), 'A');

    std::string mixed = "Gr\xC3\xBC\xC3\x9F" "e";
    EXPECT_STREQ(StrCharUpper(mixed.data()), "GR\xC3\x9C\xC3\x9F" "E");
    EXPECT_STREQ(StrCharLower(mixed.data()), "gr\xC3\xBC\xC3\x9F" "e");
}

TEST(UtilityText, CharEqual) {
    struct Case {
        const char* first;
        const char* second;
        BOOL equal;
    } cases[] = {
        {"ab", "ax", TRUE},                      // single bytes: first byte only
        {"\xC3\xA4", "\xC3\xA4", TRUE},          // both bytes equal
        {"\xC3\xA4", "\xC3\x84", FALSE},         // same lead byte, other trail byte
        {"\xC3\xA4", "\xC3", FALSE},             // cut character against a single byte
        {"a", "\xC3\xA4", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharEqual(c.first, c.second), c.equal) << c.first << " " << c.second;
    EXPECT_TRUE(CharFirstByteEqual("\xC3\xA4", "\xC3\x84"));
}

TEST(UtilityText, SubStringCountsCharacters) {
    char buffer[32];
    const char* text = "a\xC3\xA4" "bcd";
    EXPECT_STREQ(SubStringChars(text, buffer, 1, 2), "\xC3\xA4" "b");
    EXPECT_STREQ(SubStringChars(text, buffer, 2, SUBSTRING_TO_END), "bcd");
    EXPECT_STREQ(SubStringChars(text, buffer, 9, 2), "");
    EXPECT_STREQ(SubStringChars(text, buffer, 0, 0), "");

    char copy[4] = {};
    CharCopy(copy, text + 1);
    EXPECT_STREQ(copy, "\xC3\xA4");
}

TEST(UtilityText, NumbersAndPlainStrings) {
    EXPECT_EQ(StrToInt(" \t\n-42x"), -42);
    EXPECT_EQ(StrToInt("+17"), 17);
    EXPECT_EQ(StrToInt("x1"), 0);
    EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);

    char buffer[16];
    EXPECT_STREQ(IntToStr(0, buffer), "0");
    EXPECT_STREQ(IntToStr(-305, buffer), "-305");
    EXPECT_STREQ(IntToStr(INT32_MIN, buffer), "-2147483648");

    EXPECT_LT(StrCompare("a\x80", "a\x7F"), 0);  // bytes compared as signed characters
    EXPECT_EQ(StrCompare("abc", "abc"), 0);
    char joined[16];
    EXPECT_EQ(StrCopyEnd(joined, "ab"), joined + 3);
    StrConcat(joined, "cd");
    EXPECT_STREQ(joined, "abcd");
    EXPECT_EQ(StrLength(joined), 4);

    std::string oem(5, '\0');
    EXPECT_EQ(StrCharToOem("text", oem.data()), 1);
    EXPECT_STREQ(oem.c_str(), "text");
    EXPECT_EQ(StrCharToOem(nullptr, oem.data()), 0);
}

TEST(UtilityArrays, InsertAndRemove) {
    DWORD values[4] = {1, 2, 3, 0};
    EXPECT_EQ(ArrayInsertAt(values, 9, 1, 3), 1);
    EXPECT_EQ(std::vector<DWORD>(values, values + 4), (std::vector<DWORD>{1, 9, 2, 3}));
    EXPECT_EQ(ArrayInsertAt(values, 5, 4, 4), 0);  // only below the count
    EXPECT_EQ(ArrayIndexOf(values, 2, 4), 2);
    EXPECT_EQ(ArrayIndexOf(values, 2, 2), -1);
    EXPECT_EQ(ArrayRemoveValue(values, 9, 4), 1);
    EXPECT_EQ(std::vector<DWORD>(values, values + 3), (std::vector<DWORD>{1, 2, 3}));
    EXPECT_EQ(ArrayRemoveValue(values, 7, 3), 0);
    EXPECT_EQ(ArrayRemoveAt(values, 2, 3), 1);
    EXPECT_EQ(ArrayRemoveAt(values, 2, 2), 0);
    EXPECT_EQ(std::vector<DWORD>(values, values + 2), (std::vector<DWORD>{1, 2}));

    unsigned char bytes[4] = {};
    EXPECT_EQ(MemFill(bytes, 3, 0xAB), 3);
    EXPECT_EQ(bytes[2], 0xAB);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(MemFill(bytes, -1, 0), 0);
}

class UtilityPools : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PoolInit()); }
    void TearDown() override { PoolInit(); }

    static DWORD SequenceOf(const void* block) {
        DWORD sequence;
        std::memcpy(&sequence, static_cast<const unsigned char*>(block) - 4, 4);
        return sequence;
    }
};

TEST_F(UtilityPools, AllocationAboveTheUnitSizeIsRefused) {
    const int pool = PoolCreate(100, 0);
    ASSERT_EQ(pool, 1);
    EXPECT_EQ(PoolAlloc(pool, 101), nullptr);
    EXPECT_EQ(PoolAlloc(0, 10), nullptr);
    EXPECT_EQ(PoolAlloc(pool + 1, 10), nullptr);
    void* block = PoolAlloc(pool, 100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(SequenceOf(block), 1u);
    EXPECT_TRUE(PoolFree(pool, block));
}

TEST_F(UtilityPools, FullFixedPoolRefusesAndGrowablePoolChains) {
    const int fixed = PoolCreate(1000, 0);
    void* first = PoolAlloc(fixed, 1000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PoolAlloc(fixed, 1000), nullptr);

    const int growable = PoolCreate(1000, POOL_GROWABLE | POOL_ZERO_FILL);
    EXPECT_EQ(growable, fixed + 1);
    std::vector<void*> blocks;
    for (int k = 0; k < 7; ++k) {
        blocks.push_back(PoolAlloc(growable, 1000));
        ASSERT_NE(blocks.back(), nullptr);
        EXPECT_EQ(static_cast<unsigned char*>(blocks.back())[999], 0);
    }
    EXPECT_EQ(SequenceOf(blocks.front()), 1u);
    EXPECT_EQ(SequenceOf(blocks.back()), 2u);
    for (void* block : blocks)
        EXPECT_TRUE(PoolFree(growable, block));
    EXPECT_FALSE(PoolFree(growable, blocks.front()));  // freed already

    POOLSTATUS status{};
    PoolGetStatus(&status);
    EXPECT_EQ(status.status, POOL_STATUS_NO_RECORD);
    EXPECT_TRUE(PoolFree(fixed, first));
}

TEST_F(UtilityPools, FreeFailuresSetTheStatus) {
    const int pool = PoolCreate(64, 0);
    POOLSTATUS status{};
    EXPECT_FALSE(PoolFree(pool, nullptr));
    PoolGetStatus(&status);
    EXPECT_EQ(status.status, POOL_STATUS_NULL_ADDRESS);

    int local = 0;
    EXPECT_FALSE(PoolFree(pool, &local));
    PoolGetStatus(&status);
    EXPECT_EQ(status.status, POOL_STATUS_NO_RECORD);

    void* block = PoolAlloc(pool, 8);
    EXPECT_FALSE(PoolFree(pool + 1, block));
    PoolDestroy(pool);  // frees what the pool still holds
    EXPECT_EQ(PoolCreate(64, 0), pool);
}

TEST_F(UtilityPools, IdentifiersRunOutAtNinetyNine) {
    for (int expected = 1; expected <= 99; ++expected)
        ASSERT_EQ(PoolCreate(16, 0), expected);
    EXPECT_EQ(PoolCreate(16, 0), -1);
    PoolDestroy(50);
    EXPECT_EQ(PoolCreate(16, 0), 50);
}

TEST_F(UtilityPools, GlobalBlocksAreZeroedAndFreed) {
    auto* block = static_cast<unsigned char*>(PoolAlloc(POOL_GLOBAL, 2));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[63], 0);  // 32 bytes for each unit asked
    block[63] = 1;
    EXPECT_TRUE(PoolFree(POOL_GLOBAL, block));
    EXPECT_FALSE(PoolFree(POOL_GLOBAL, block));
}

}  // namespace
