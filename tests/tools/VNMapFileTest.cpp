#include "tools/VNMapFile.h"

#include "platform/Errors.h"
#include "../support/FileFixture.h"
#include "tools/System.h"

#include <unistd.h>

#include <cstring>

namespace {

class VNMapFileTest : public FileFixtureTest {};

TEST_F(VNMapFileTest, ReadingWithSizeZeroMapsTheWholeFile)
{
    Write("in.txt", "mapped text");
    DWORD size = 0;
    CVNMapFile file(Home("in.txt").c_str(), size, false);
    ASSERT_TRUE(file.m_bOpen);
    EXPECT_FALSE(file.m_bWrite);
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(file.m_dwSize, 11u);
    EXPECT_EQ(std::string(static_cast<const char*>(file.m_pView), size), "mapped text");
}

TEST_F(VNMapFileTest, WritingCutsTheFileToTheRecordedSize)
{
    Write("out.txt", "an old text that goes");
    {
        DWORD size = 64;
        CVNMapFile file(Home("out.txt").c_str(), size, true);
        ASSERT_TRUE(file.m_bOpen);
        std::memcpy(file.m_pView, "written", 7);
        file.m_dwSize = 7;
    }
    EXPECT_EQ(Read("out.txt"), "written");
}

// The object opened again lets its first file go, whether the new open works or not.
TEST_F(VNMapFileTest, OpeningAgainReleasesTheFirstFile)
{
    Write("a.txt", "first");
    Write("b.txt", "second");
    auto isFree = [this](const char* name) {
        HANDLE handle = CreateFileA(Home(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(handle);
        return true;
    };
    DWORD size = 0;
    CVNMapFile file(Home("a.txt").c_str(), size, false);
    ASSERT_TRUE(file.m_bOpen);
    size = 0;
    ASSERT_TRUE(file.Open(Home("b.txt").c_str(), size, false));
    EXPECT_EQ(std::string(static_cast<const char*>(file.m_pView), size), "second");
    EXPECT_TRUE(isFree("a.txt"));

    size = 0;
    EXPECT_FALSE(file.Open(Home("missing.txt").c_str(), size, false));
    EXPECT_FALSE(file.m_bOpen);
    EXPECT_EQ(file.m_pView, nullptr);
    EXPECT_TRUE(isFree("b.txt"));

    size = 16;
    ASSERT_TRUE(file.Open(Home("w.txt").c_str(), size, true));
    std::memcpy(file.m_pView, "abc", 3);
    file.m_dwSize = 3;
    size = 0;
    ASSERT_TRUE(file.Open(Home("a.txt").c_str(), size, false));
    EXPECT_EQ(Read("w.txt"), "abc") << "a writer is cut to its size when it lets go";
}

TEST_F(VNMapFileTest, FailedOpensNameThePathAndHoldNothing)
{
    struct Case {
        const char* name;
        const char* file;
        bool write;
    };
    const Case cases[] = {
        {"writing with size 0 maps an empty file", "new.txt", true},
        {"reading a missing file", "missing.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DWORD size = 0;
        CVNMapFile file;
        EXPECT_FALSE(file.Open(Home(c.file).c_str(), size, c.write));
        EXPECT_FALSE(file.m_bOpen);
        EXPECT_EQ(file.m_pView, nullptr);
        EXPECT_NE(CSystem::GetLastSystemError(), 0u);
        EXPECT_EQ(CSystem::GetLastSystemErrorPath(), CString(Home(c.file).c_str()));
    }
    CVNMapFile neverOpened;
    EXPECT_FALSE(neverOpened.m_bOpen);
}

TEST_F(VNMapFileTest, OpeningResetsTheLastErrorOfTheServices)
{
    Write("in.txt", "x");
    CSystem::SetLastSystemError(5);
    CSystem::SetLastSystemErrorPath("C:\\elsewhere");
    DWORD size = 0;
    CVNMapFile file(Home("in.txt").c_str(), size, false);
    ASSERT_TRUE(file.m_bOpen);
    EXPECT_EQ(CSystem::GetLastSystemError(), 0u);
    EXPECT_TRUE(CSystem::GetLastSystemErrorPath().IsEmpty());
}

// The size is kept in 32 bits: a larger file is refused, not mapped as its low half.
TEST_F(VNMapFileTest, RefusesAFileOf4GiBOrMore)
{
    const std::string path = Write("huge.bin", "head");
    ASSERT_EQ(truncate(path.c_str(), (4LL << 30) + 4), 0);
    DWORD size = 0;
    CVNMapFile file(Home("huge.bin").c_str(), size, false);
    EXPECT_FALSE(file.m_bOpen);
    EXPECT_EQ(CSystem::GetLastSystemError(), ERROR_FILE_TOO_LARGE);
    EXPECT_EQ(CSystem::GetLastSystemErrorPath(), CString(Home("huge.bin").c_str()));
}

} // namespace
