#include "tools/FileEx.h"

#include "platform/Errors.h"
#include "platform/Handles.h"
#include "../support/FileFixture.h"

#include <unistd.h>

namespace {

class FileExTest : public FileFixtureTest {};

TEST_F(FileExTest, ReadsTheWholeFileWithItsZeroBytes)
{
    const std::string content("one\0two\r\nthree", 14);
    Write("a.bin", content);
    const CString text = CFileEx::ReadFileIntoString(Home("a.bin").c_str());
    EXPECT_EQ(text.str(), content);
}

TEST_F(FileExTest, ReadGivesAnEmptyStringForMissingEmptyAndLockedFiles)
{
    Write("empty.txt", "");
    Write("locked.txt", "kept");
    EXPECT_TRUE(CFileEx::ReadFileIntoString(Home("missing.txt").c_str()).IsEmpty());
    EXPECT_TRUE(CFileEx::ReadFileIntoString(Home("empty.txt").c_str()).IsEmpty());

    HANDLE holder = CreateFileA(Home("locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CFileEx::ReadFileIntoString(Home("locked.txt").c_str()).IsEmpty());
    CloseHandle(holder);
    EXPECT_EQ(CFileEx::ReadFileIntoString(Home("locked.txt").c_str()), "kept");
}

TEST_F(FileExTest, WriteCreatesOrEmptiesTheFile)
{
    EXPECT_TRUE(CFileEx::WriteFileFromString(Home("new.txt").c_str(), "fresh"));
    EXPECT_EQ(Read("new.txt"), "fresh");

    Write("old.txt", "a longer old text");
    EXPECT_TRUE(CFileEx::WriteFileFromString(Home("old.txt").c_str(), ""));
    EXPECT_TRUE(Exists("old.txt"));
    EXPECT_EQ(Read("old.txt"), "");

    EXPECT_FALSE(CFileEx::WriteFileFromString(Home("no\\such\\folder\\x.txt").c_str(), "x"));
}

TEST_F(FileExTest, WriteCStringWritesAtTheCurrentPosition)
{
    Write("pos.txt", "0123456789");
    CFileEx file(Home("pos.txt").c_str(), CFile::modeReadWrite);
    file.Seek(4, CFile::begin);
    file.WriteCString(CString("ab\0c", 4));
    file.Close();
    EXPECT_EQ(Read("pos.txt"), std::string("0123ab\0c89", 10));
}

TEST_F(FileExTest, OpeningConstructorThrowsTheFileException)
{
    EXPECT_THROW(CFileEx(Home("missing.txt").c_str(), CFile::modeRead), CFileException);
}

// A sparse file past 4 GiB holds no real data; a read must not cut its size to
// the low 32 bits (which would return the first bytes as if they were all).
TEST_F(FileExTest, ReadRefusesAFileTooLargeForOneString)
{
    const std::string path = Write("huge.bin", "head");
    ASSERT_EQ(truncate(path.c_str(), (5LL << 30) + 4), 0);
    SetLastError(NO_ERROR);
    EXPECT_TRUE(CFileEx::ReadFileIntoString(Home("huge.bin").c_str()).IsEmpty());
    EXPECT_EQ(GetLastError(), ERROR_FILE_TOO_LARGE);
}

} // namespace
