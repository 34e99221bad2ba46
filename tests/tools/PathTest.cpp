#include "tools/Path.h"

#include "../support/FileFixture.h"

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(PathTest, JoiningAppendsABackslashForAnEmptyUnit)
{
    struct Case {
        const char* path;
        const char* unit;
        const char* joined;
    };
    const Case cases[] = {
        {"C:\\dir", "x", "C:\\dir\\x"},
        {"C:\\dir\\", "x", "C:\\dir\\x"},
        {"C:\\dir", "\\x", "C:\\dir\\x"},
        {"C:\\dir", "", "C:\\dir\\"},
        {"C:\\dir\\", "", "C:\\dir\\\\"},
        {"", "x", "x"},
        {"", "", "\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " ^= " + c.unit);
        CPath byText(c.path);
        byText ^= c.unit;
        EXPECT_EQ(byText, c.joined);
        CPath byString(c.path);
        byString ^= CString(c.unit);
        EXPECT_EQ(byString, c.joined);
    }
    CPath withChar("C:\\dir");
    withChar ^= '\\';
    EXPECT_EQ(withChar, "C:\\dir\\");
    withChar ^= 'f';
    EXPECT_EQ(withChar, "C:\\dir\\f");

    CPath slashed("a");
    slashed.AppendUnit("b", '/');
    EXPECT_EQ(slashed, "a/b");
    slashed.AppendUnit("", '/');
    EXPECT_EQ(slashed, "a/b\\");
}

TEST(PathTest, PartsComeFromThePathClass)
{
    const CPath path("C:\\dir\\file.tar.gz");
    EXPECT_EQ(path.GetPath(0), "C:\\dir");
    EXPECT_EQ(path.GetPath(1), "dir");
    EXPECT_EQ(path.GetFile(0), "file.tar.gz");
    EXPECT_EQ(path.GetFile(7), "file.tar");
    EXPECT_EQ(CPath(path).GetExt(), "gz");
    EXPECT_EQ(CPath(path).GetDrive(), "C:\\");
}

TEST(PathTest, GetUnitsAnswersTheOlderConvention)
{
    CStringArray units;
    units.Add("untouched");
    EXPECT_EQ(CPath("").GetUnits(units, '\\'), -1);
    ASSERT_EQ(units.GetSize(), 1);
    EXPECT_EQ(units[0], "untouched");

    EXPECT_EQ(CPath("C:\\dir\\").GetUnits(units, '\\'), 0);
    ASSERT_EQ(units.GetSize(), 2);
    EXPECT_EQ(units[0], "C:");
    EXPECT_EQ(units[1], "dir");
}

TEST(PathTest, EditsReplaceTheTextAndAnswerZero)
{
    for (int unused : {0, 1, -1}) {
        CPath path("C:\\d\\f.doc");
        EXPECT_EQ(path.ReplaceExt("txt", unused), 0);
        EXPECT_EQ(path, "C:\\d\\f.txt");
    }
    CPath spaced(" C:\\ a \\b ");
    EXPECT_EQ(spaced.RemoveBoundingSpace(), 0);
    EXPECT_EQ(spaced, "C:\\a\\b");
    CPath periods("C:\\a..\\b.");
    EXPECT_EQ(periods.RemoveTrailingPeriods(), 0);
    EXPECT_EQ(periods, "C:\\a\\b");
    CPath quoted("\"C:\\a b\"");
    EXPECT_EQ(quoted.RemoveQuote(), 0);
    EXPECT_EQ(quoted, "C:\\a b");
}

TEST(PathTest, SyntaxTestsAnswerOneOrZero)
{
    EXPECT_EQ(CPath("\\\\srv\\share").IsUNC(), 1);
    EXPECT_EQ(CPath("C:\\x").IsUNC(), 0);
    EXPECT_EQ(CPath("C:\\x").IsAbsPath(), 1);
    EXPECT_EQ(CPath("x").IsAbsPath(), 0);
    EXPECT_EQ(CPath("C:\\").IsRoot(), 1);
    EXPECT_EQ(CPath("C:\\a").IsRoot(), 0);
    EXPECT_EQ(CPath("C:\\a\\b.txt").IsValidSyntax(), 1);
    EXPECT_EQ(CPath("C:\\a?\\b").IsValidSyntax(), 0);
    EXPECT_EQ(CPath::IsValidPathUnit("name.txt"), 1);
    for (char invalid : std::string("/\\<>:?*|\"")) {
        SCOPED_TRACE(invalid);
        EXPECT_EQ(CPath::IsValidPathUnit(CString("a") + invalid), 0);
    }
}

class PathFilesTest : public FileFixtureTest {
protected:
    CPath HomePath(const std::string& relative = "") const { return CPath(Home(relative).c_str()); }
};

TEST_F(PathFilesTest, FileFactsAnswerTheOlderConvention)
{
    Write("f.txt", "12345");
    CPath file = HomePath("f.txt");
    CPath missing = HomePath("missing.txt");
    CPath folder = HomePath();
    EXPECT_EQ(file.Exists(), 1);
    EXPECT_EQ(missing.Exists(), 0);
    EXPECT_EQ(file.IsFile(), 1);
    EXPECT_EQ(folder.IsFile(), 0);
    EXPECT_EQ(folder.IsDirectory(), 1);
    EXPECT_EQ(file.IsDirectory(), 0);
    EXPECT_EQ(file.GetSize(), 5u);
    EXPECT_EQ(file.IsReadOnly(), 0);
    EXPECT_EQ(folder.IsWritable(), 1);
    EXPECT_NE(file.GetAttributes() & FILE_ATTRIBUTE_ARCHIVE, 0u);
    EXPECT_EQ(missing.GetAttributes(), INVALID_FILE_ATTRIBUTES);

    WIN32_FIND_DATA data;
    EXPECT_EQ(file.GetInfo(&data), 0);
    EXPECT_STREQ(data.cFileName, "f.txt");
    FILETIME written{1, 2};
    EXPECT_EQ(file.GetTime(&written), 0);
    EXPECT_EQ(written.dwLowDateTime, data.ftLastWriteTime.dwLowDateTime);
    FILETIME untouched{1, 2};
    EXPECT_EQ(missing.GetTime(&untouched), -1);
    EXPECT_EQ(untouched.dwLowDateTime, 1u);
    EXPECT_EQ(untouched.dwHighDateTime, 2u);

    CString version = "x";
    DWORD ms = 1;
    DWORD ls = 1;
    EXPECT_EQ(file.GetVersion(version, &ms, &ls), -1);
    EXPECT_TRUE(version.IsEmpty());
}

TEST_F(PathFilesTest, ARelativePathIsNeverAFile)
{
    Write("here.txt", "x");
    const fs::path previous = fs::current_path();
    fs::current_path(m_root);
    CPath relative("here.txt");
    const int exists = relative.Exists();
    const int isFile = relative.IsFile();
    fs::current_path(previous);
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(isFile, 0);
}

TEST_F(PathFilesTest, FolderCopyAndRemoveActions)
{
    CPath folder = HomePath("new\\deeper");
    EXPECT_EQ(folder.CreateDir(), 0);
    EXPECT_TRUE(fs::is_directory(Native("new/deeper")));

    Write("src.txt", "content");
    for (int unused : {0, 7}) {
        SCOPED_TRACE(unused);
        EXPECT_EQ(HomePath("src.txt").CopyFileA(Home("new\\copy.txt").c_str(), unused), 0);
        EXPECT_EQ(Read("new/copy.txt"), "content");
    }
    EXPECT_EQ(CPath("src.txt").CopyFileA(Home("new\\x.txt").c_str(), 0), -1);

    CPath readOnly = HomePath("new\\copy.txt");
    chmod(Native("new/copy.txt").c_str(), 0444);
    EXPECT_EQ(readOnly.RemoveFile(0), -1);
    EXPECT_TRUE(Exists("new/copy.txt"));
    EXPECT_EQ(readOnly.RemoveFile(1), 0);
    EXPECT_FALSE(Exists("new/copy.txt"));
    EXPECT_EQ(readOnly.RemoveFile(1), -1);
}

} // namespace
