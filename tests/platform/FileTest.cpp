#include "platform/File.h"
#include "platform/Files.h"
#include "support/FileFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FileTest : public FileFixtureTest {};

// The cause and platform error of what action throws; none when it throws nothing.
template <typename Action>
std::pair<int, LONG> Thrown(Action action) {
    try {
        action();
    } catch (const CFileException& e) {
        return {e.m_cause, e.m_lOsError};
    }
    return {CFileException::none, 0};
}

TEST_F(FileTest, WritesReadsSeeksAndSizes) {
    CFile file(Native("f.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.GetPosition(), 10u);
    file.SeekToBegin();
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_STREQ(buffer, "0123");
    EXPECT_EQ(file.Seek(-2, CFile::end), 8u);
    EXPECT_EQ(file.Read(buffer, 16), 2u);
    EXPECT_EQ(file.Read(buffer, 16), 0u);
    file.SetLength(6ULL << 30);  // sizes are never cut to 32 bits
    EXPECT_EQ(file.GetLength(), 6ULL << 30);
    EXPECT_EQ(file.SeekToEnd(), 6ULL << 30);
    file.SetLength(3);
    EXPECT_EQ(file.GetLength(), 3u);
    EXPECT_EQ(file.GetFileName(), CString("f.bin"));
    EXPECT_EQ(file.GetFilePath().Right(6), CString("\\f.bin"));
    EXPECT_EQ(file.GetFilePath().Left(2), CString("C:"));
    file.Close();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    EXPECT_EQ(Read("f.bin"), "012");
}

TEST_F(FileTest, OpenFlagsChooseDispositionAndSharing) {
    std::string path = Write("keep", "kept");
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        EXPECT_EQ(file.GetLength(), 4u);
    }
    CFile reader;
    ASSERT_TRUE(reader.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
    CFile second;
    EXPECT_TRUE(second.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
    second.Close();
    CFileException error;
    EXPECT_FALSE(second.Open(path.c_str(), CFile::modeWrite | CFile::shareDenyNone, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    EXPECT_EQ(error.m_lOsError, static_cast<LONG>(ERROR_SHARING_VIOLATION));
    // The compatibility mode denies others, as the exclusive mode does.
    reader.Close();
    ASSERT_TRUE(reader.Open(path.c_str(), CFile::modeRead | CFile::shareCompat));
    EXPECT_FALSE(second.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
    reader.Abort();
    {
        CFile emptied(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    }
    EXPECT_EQ(Read(path), "");
}

TEST_F(FileTest, FailuresThrowWithTheirCauses) {
    auto [cause, error] = Thrown([&] { CFile file(Native("missing").c_str(), CFile::modeRead); });
    EXPECT_EQ(cause, CFileException::fileNotFound);
    EXPECT_EQ(error, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Thrown([&] { CFile file(Native("no/x").c_str(), CFile::modeRead); }).first, CFileException::badPath);

    std::string readOnly = Write("ro", "x");
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(Thrown([&] { CFile file(readOnly.c_str(), CFile::modeWrite); }).first, CFileException::accessDenied);

    CFile reader(readOnly.c_str(), CFile::modeRead);
    EXPECT_EQ(Thrown([&] { reader.Write("y", 1); }).first, CFileException::accessDenied);
    EXPECT_EQ(Thrown([&] { reader.Seek(-1, CFile::begin); }).first, CFileException::badSeek);
    reader.Close();
    char byte;
    EXPECT_EQ(Thrown([&] { reader.Read(&byte, 1); }).first, CFileException::invalidFile);

    CFileException exception(CFileException::diskFull, ERROR_DISK_FULL, "C:\\x.cab");
    char text[64];
    EXPECT_TRUE(exception.GetErrorMessage(text, sizeof text));
    EXPECT_STREQ(text, "Disk full while accessing C:\\x.cab.");
    EXPECT_TRUE(CFileException(CFileException::endOfFile).GetErrorMessage(text, 12));
    EXPECT_STREQ(text, "An attempt ");
    EXPECT_EQ(CFileException::OsErrorToException(ERROR_HANDLE_EOF), CFileException::endOfFile);
    EXPECT_EQ(CFileException::OsErrorToException(ERROR_DISK_FULL), CFileException::diskFull);
    EXPECT_EQ(CFileException::OsErrorToException(9999), CFileException::genericException);
}

TEST_F(FileTest, AttachedHandleStaysOpen) {
    HANDLE handle = CreateFileA(Write("a", "abc").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    {
        CFile attached(static_cast<int>(reinterpret_cast<intptr_t>(handle)));
        EXPECT_EQ(attached.GetLength(), 3u);
    }
    LARGE_INTEGER size;
    EXPECT_TRUE(GetFileSizeEx(handle, &size));
    EXPECT_TRUE(CloseHandle(handle));
}

}  // namespace
