/*
 * Checks how CSystem turns folder tokens, environment variables and relative names into absolute
 * paths, and how it makes folders and picks unused names. The fixture makes a temporary tree the
 * current folder and points the registry store into it, so its SetUp must come before a test
 * writes a folder value or makes a file. Expected results are built with Home, the form CSystem
 * returns, while Native gives the same place to setenv and the standard library. The current
 * folder, the environment and the last error are shared state that the tests both change and read.
 */
#include "tools/System.h"

#include "tools/Registry.h"

#include "../support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The length is passed along so that an embedded zero byte takes part in a comparison instead of
// cutting the text short.
std::string Text(const CString& text) { return std::string(static_cast<LPCSTR>(text), text.GetLength()); }

// A temporary folder that is the current folder, with a registry store of its own.
class SystemFoldersTest : public TempTreeTest {
protected:
    void SetUp() override {
        // The base goes first, because Native and m_root below refer to the tree it prepares.
        TempTreeTest::SetUp();
        setenv("VN_REGISTRY", Native("registry.db").c_str(), 1);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_root);
    }
    void TearDown() override {
        // The process steps out of the tree before the base takes it down, so it is not left
        // standing in a folder that is going away.
        std::filesystem::current_path(m_previous);
        TempTreeTest::TearDown();
    }
    static void SetFolderValue(const char* name, const char* folder) {
        CRegistry key(HKEY_LOCAL_MACHINE);
        // A fatal assertion returns from this helper only; the calling test goes on with the
        // failure recorded.
        ASSERT_TRUE(key.Open("Software\\Microsoft\\Windows\\CurrentVersion", 1, KEY_ALL_ACCESS));
        ASSERT_EQ(key.Write(name, folder), ERROR_SUCCESS);
    }
    std::filesystem::path m_previous;
};

TEST(SystemFolderTokens, TokensToIdsWithoutCase) {
    // The angle brackets belong to the token, so a bare WINDIR gives -1 just as an unknown token
    // does.
    const struct {
        const char* token;
        int id;
    } cases[] = {
        {"<WINDIR>", 0},     {"<winsysdir>", 1},  {"<CommonFiles>", 2}, {"<programfiles>", 3},
        {"<CURRENTDIR>", 4}, {"<MyDocuments>", 5}, {"<Temp>", 6},        {"<NONE>", -1},
        {"WINDIR", -1},      {"", -1},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.token);
        EXPECT_EQ(CSystem::ConvertSystemFolderFromStr(item.token), item.id);
        EXPECT_EQ(CSystem::IsSystemFolder(item.token), item.id != -1);
    }
    EXPECT_TRUE(CSystem::GetSystemFolderStr("<NONE>").IsEmpty());
    // The highest known id is 6, so 7 probes the first number past the range.
    EXPECT_TRUE(CSystem::GetSystemFolder(7).IsEmpty());
}

TEST_F(SystemFoldersTest, TokensAreReplacedFromTheirSources) {
    SetFolderValue("ProgramFilesDir", "C:\\Programs");
    const CString windows = CSystem::GetSystemFolder(0);
    // An empty folder here would make the expected texts below agree with a failed lookup, so the
    // test stops first.
    ASSERT_FALSE(windows.IsEmpty());
    // Only the first occurrence of a token is replaced, so the second <WINDIR> of the pair stays
    // as text. <COMMONFILES> comes out empty because this test stores ProgramFilesDir alone, and
    // <TEMP> passes through unchanged although it is a known token.
    const struct {
        const char* path;
        std::string absolute;
    } cases[] = {
        {"<PROGRAMFILES>\\App", "C:\\Programs\\App"},
        // Replacement is case-sensitive.
        {"<programfiles>\\App", "<programfiles>\\App"},
        // A folder that cannot be read is empty.
        {"<COMMONFILES>\\x", "\\x"},
        {"<TEMP>\\x", "<TEMP>\\x"},
        {"<CURRENTDIR>\\f.txt", Home("f.txt")},
        {"<WINDIR>\\a;<WINDIR>\\b", Text(windows) + "\\a;<WINDIR>\\b"},
        {"<WINSYSDIR>", Text(CSystem::GetSystemFolder(1))},
        {"C:\\plain", "C:\\plain"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.path);
        EXPECT_EQ(Text(CSystem::GetAbsolutePath(item.path)), item.absolute);
    }
    // Looking up a single token ignores case, unlike the replacement inside a path above.
    EXPECT_EQ(Text(CSystem::GetSystemFolderStr("<programfiles>")), "C:\\Programs");
    // The character before a token is lost.
    EXPECT_EQ(Text(CSystem::ReplaceSystemPath(0, "ab<WINDIR>c")), "a" + Text(windows) + "c");
    // Even when id 6 is asked for directly, <TEMP> is left in the text.
    EXPECT_EQ(Text(CSystem::ReplaceSystemPath(6, "<TEMP>\\x")), "<TEMP>\\x");
}

TEST_F(SystemFoldersTest, ProgramFilesMayHoldTheWindowsToken) {
    // The stored folder holds a token itself, so <COMMONFILES>\x first becomes <WINDIR>\Common\x
    // and the <WINDIR> in that result must still be replaced.
    SetFolderValue("CommonFilesDir", "<WINDIR>\\Common");
    EXPECT_EQ(Text(CSystem::GetAbsolutePath("<COMMONFILES>\\x")), Text(CSystem::GetSystemFolder(0)) + "\\Common\\x");
}

// A current folder past the classic limit, of many-byte names, comes whole.
TEST_F(SystemFoldersTest, ALongCurrentFolderComesWhole) {
    // The start is 6 bytes long and each round adds 10, so 32 rounds end at 326 bytes. The length
    // comes from depth, which keeps each single folder name short.
    std::string relative = "d\xC3\xA9j\xC3\xA0";
    while (relative.size() < 320) relative += "/\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB9";
    std::filesystem::create_directories(Native(relative));
    std::filesystem::current_path(Native(relative));
    EXPECT_EQ(Text(CSystem::GetSystemFolder(4)), Home(relative));
    EXPECT_EQ(Text(CSystem::GetFullPathNameString("x.txt")), Home(relative + "/x.txt"));
}

TEST_F(SystemFoldersTest, CurrentTemporaryAndDocumentsFolders) {
    EXPECT_EQ(Text(CSystem::GetSystemFolder(4)), Home());
    setenv("TMPDIR", Native().c_str(), 1);
    // The temporary folder ends in a backslash, while the current folder above has none.
    EXPECT_EQ(Text(CSystem::GetSystemFolder(6)), Home() + "\\");
    unsetenv("TMPDIR");
    setenv("XDG_DOCUMENTS_DIR", Native("docs").c_str(), 1);
    EXPECT_EQ(Text(CSystem::GetSystemFolder(5)), Home("docs"));
    // This has to be unset before the next check, so that the documents folder is derived from
    // HOME.
    unsetenv("XDG_DOCUMENTS_DIR");
    // The value is copied because a later setenv may invalidate the pointer getenv returned, and a
    // null pointer must not reach the string constructor.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", Native().c_str(), 1);
    EXPECT_EQ(Text(CSystem::VNGetSpecialFolderPath(5)), Home("Documents"));
    EXPECT_TRUE(CSystem::VNGetSpecialFolderPath(0x1234).IsEmpty());
    setenv("HOME", home.c_str(), 1);
}

TEST_F(SystemFoldersTest, MakingSureAFolderPathExists) {
    // The closing slash marks deeper as a folder; without it the last unit is taken for a file
    // name and not made.
    EXPECT_TRUE(CSystem::VNMakeSureDirectoryPathExists(Home("new/deeper/").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(Native("new/deeper")));
    // Asking again for a folder that exists succeeds and leaves no error code.
    EXPECT_TRUE(CSystem::VNMakeSureDirectoryPathExists(Home("new/deeper/").c_str()));
    EXPECT_EQ(CSystem::GetLastSystemError(), 0u);
    // The last unit is a file name.
    EXPECT_TRUE(CSystem::VNMakeSureDirectoryPathExists(Home("other/file.txt").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(Native("other")));
    EXPECT_FALSE(std::filesystem::exists(Native("other/file.txt")));
    // A file in the way: the code and the folder built so far are recorded.
    MakeFile("blocker");
    EXPECT_FALSE(CSystem::VNMakeSureDirectoryPathExists(Home("blocker/x/y/").c_str()));
    EXPECT_EQ(CSystem::GetLastSystemError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(Text(CSystem::GetLastSystemErrorPath()), Home("blocker/x"));
    // A relative path's first unit counts as the drive and is never made.
    EXPECT_FALSE(CSystem::VNMakeSureDirectoryPathExists("a\\b\\"));
    EXPECT_FALSE(std::filesystem::exists(Native("a")));
    // With the first unit in place only b is left to make, so the call that just failed now
    // succeeds.
    MakeFolder("a");
    EXPECT_TRUE(CSystem::VNMakeSureDirectoryPathExists("a\\b\\"));
    EXPECT_TRUE(std::filesystem::is_directory(Native("a/b")));
    // CreateFolder makes the whole path.
    EXPECT_TRUE(CSystem::CreateFolder(Home("made/here").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(Native("made/here")));
}

TEST_F(SystemFoldersTest, NextAvailableFolderName) {
    MakeFolder("Setup");
    // A start of 0 leads to the suffix 1, whereas the start of 5 below is itself the first suffix
    // tried.
    EXPECT_EQ(Text(CSystem::GetNextAvailableFolderName(Home("Setup").c_str(), " ", 0)), Home("Setup 1"));
    MakeFolder("Setup 1");
    EXPECT_EQ(Text(CSystem::GetNextAvailableFolderName(Home("Setup").c_str(), " ", 0)), Home("Setup 2"));
    EXPECT_EQ(Text(CSystem::GetNextAvailableFolderName(Home("Setup").c_str(), "_", 5)), Home("Setup_5"));
    // A name that is not taken comes back without separator or number.
    EXPECT_EQ(Text(CSystem::GetNextAvailableFolderName(Home("Free").c_str(), " ", 0)), Home("Free"));
}

TEST(SystemEnvironment, ValuesDefaultsAndLongValues) {
    unsetenv("VN_TEST_UNSET");
    EXPECT_EQ(Text(CSystem::GetEnvVarValue("VN_TEST_UNSET", "fallback")), "fallback");
    // 2000 characters show that a value is not cut to a small fixed buffer.
    const std::string longValue(2000, 'v');
    setenv("VN_TEST_LONG", longValue.c_str(), 1);
    EXPECT_EQ(Text(CSystem::GetEnvVarValue("VN_TEST_LONG", "")), longValue);
    setenv("VN_TEST_SHORT", "abc", 1);
    EXPECT_EQ(Text(CSystem::GetEnvVarValue("VN_TEST_SHORT", "")), "abc");
}

TEST_F(SystemFoldersTest, FullPathNames) {
    EXPECT_EQ(Text(CSystem::GetFullPathNameString("sub/x.txt")), Home("sub/x.txt"));
    // The .. is resolved on the text alone; this test makes no folder a.
    EXPECT_EQ(Text(CSystem::GetFullPathNameString("a\\..\\b")), Home("b"));
}

TEST_F(SystemFoldersTest, TemporaryFilesMadeOrNamed) {
    // With true the file is really made, along with the folder t, and it ends in tmp although dat
    // was asked for.
    const CPathEx made = CSystem::GetTempFolderFile("pre", "dat", Home("t").c_str(), true);
    ASSERT_FALSE(made.IsEmpty());
    EXPECT_TRUE(std::filesystem::is_regular_file(Native("t/" + Text(made.GetFile()))));
    EXPECT_EQ(Text(made.GetExtension()), "tmp");
    EXPECT_EQ(Text(made.GetFile().Left(3)), "pre");
    // With false nothing is made: the name is prefix, first free number and the given extension,
    // so pre1.dat stays on offer until a file takes it.
    const CPathEx named = CSystem::GetTempFolderFile("pre", "dat", Home("t").c_str(), false);
    EXPECT_EQ(Text(named), Home("t/pre1.dat"));
    EXPECT_FALSE(CSystem::DoesFileExist(named));
    MakeFile("t/pre1.dat");
    EXPECT_EQ(Text(CSystem::GetTempFolderFile("pre", "dat", Home("t").c_str(), false)), Home("t/pre2.dat"));
    setenv("TMPDIR", Native("tmpdir").c_str(), 1);
    // Here <TEMP> is expanded, from TMPDIR at the time of the call.
    const CPathEx inTemp = CSystem::GetTempFolderFile("x", "tmp", "<TEMP>", true);
    unsetenv("TMPDIR");
    EXPECT_EQ(Text(inTemp.GetPath()), Home("tmpdir"));
    MakeFile("blocker");
    EXPECT_TRUE(CSystem::GetTempFolderFile("pre", "tmp", Home("blocker/x").c_str(), true).IsEmpty());
}

TEST_F(SystemFoldersTest, NamingEndsWhenEveryNumberIsTaken) {
    MakeFolder("full");
    for (unsigned number = 1; number <= 0xFFFF; ++number) {
        char name[32];
        // The numbers are hexadecimal, so 10 gives pA.tmp and the last file is pFFFF.tmp, which
        // takes all 65535 names.
        std::snprintf(name, sizeof(name), "full/p%X.tmp", number);
        std::ofstream(Native(name)).flush();
    }
    // Cleared so that the code checked below can come only from this search.
    CSystem::ResetLastSystemError();
    EXPECT_TRUE(CSystem::GetTempFolderFile("p", "tmp", Home("full").c_str(), false).IsEmpty());
    EXPECT_EQ(CSystem::GetLastSystemError(), ERROR_FILE_EXISTS);
}

}  // namespace
