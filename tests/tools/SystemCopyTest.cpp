#include "tools/System.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "../support/ChildProcess.h"
#include "../support/FileFixture.h"
#include "tools/FileEx.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SystemCopyTest : public FileFixtureTest {
protected:
    // tree: a.txt, b.log, sub/c.txt, sub/deep/d.txt, and two links that lead
    // out of the tree: to the folder outside/ and to the file outside/keep.txt.
    void MakeTree()
    {
        Write("tree/a.txt", "alpha");
        Write("tree/b.log", "beta");
        Write("tree/sub/c.txt", "gamma");
        Write("tree/sub/deep/d.txt", "delta");
        Write("outside/keep.txt", "keep me");
        fs::create_directory_symlink(Native("outside"), Native("tree/sub/folderlink"));
        fs::create_symlink(Native("outside/keep.txt"), Native("tree/filelink.txt"));
    }
    void ExpectOutsideUntouched()
    {
        EXPECT_EQ(Read("outside/keep.txt"), "keep me");
        struct stat facts {};
        ASSERT_EQ(stat(Native("outside/keep.txt").c_str(), &facts), 0);
        EXPECT_EQ(facts.st_mode & 0777, modeOutside_);
    }
    CPathEx HomePath(const std::string& relative = "") const { return CPathEx(Home(relative).c_str()); }

    mode_t modeOutside_ = 0644;
};

// --- copying ---

TEST_F(SystemCopyTest, CopyFolderTreeRefusesRelativePaths)
{
    MakeTree();
    EXPECT_FALSE(CSystem::CopyFolderTree("tree", HomePath("copy"), "*.*", false, nullptr));
    EXPECT_FALSE(CSystem::CopyFolderTree(HomePath("tree"), "copy", "*.*", false, nullptr));
    EXPECT_FALSE(Exists("copy"));
}

TEST_F(SystemCopyTest, CopyFolderTreeCopiesTheMatchingEntriesIntoANewFolder)
{
    MakeTree();
    ASSERT_TRUE(CSystem::CopyFolderTree(HomePath("tree"), HomePath("copy\\new\\"), "*.txt", false, nullptr));
    EXPECT_EQ(Read("copy/new/a.txt"), "alpha");
    EXPECT_FALSE(Exists("copy/new/b.log"));
    EXPECT_EQ(CSystem::GetLastSystemError(), 0u);
}

TEST_F(SystemCopyTest, CopyFolderTreeCanEmptyTheTargetFirst)
{
    MakeTree();
    Write("copy/stale.txt", "old");
    Write("copy/stays.log", "old");
    ASSERT_TRUE(CSystem::CopyFolderTree(HomePath("tree"), HomePath("copy"), "*.txt", true, nullptr));
    EXPECT_FALSE(Exists("copy/stale.txt"));
    EXPECT_TRUE(Exists("copy/stays.log"));
    EXPECT_TRUE(Exists("copy/a.txt"));
}

TEST_F(SystemCopyTest, CopyingATreeNeverCopiesWhatALinkLeadsTo)
{
    MakeTree();
    ASSERT_TRUE(CSystem::CopyFolderTree(HomePath("tree"), HomePath("copy"), "*.*", false, nullptr));
    EXPECT_EQ(Read("copy/sub/deep/d.txt"), "delta");
    const fs::path link = Native("copy/sub/folderlink");
    EXPECT_TRUE(!fs::exists(fs::symlink_status(link)) || fs::is_symlink(fs::symlink_status(link)));
}

TEST_F(SystemCopyTest, CopyFileListAndCopyFile)
{
    MakeTree();
    CStringList files;
    files.AddTail(Home("tree\\a.txt").c_str());
    files.AddTail(Home("tree\\sub\\c.txt").c_str());
    ASSERT_TRUE(CSystem::CopyFileList(files, HomePath("list"), nullptr));
    EXPECT_EQ(Read("list/a.txt"), "alpha");
    EXPECT_EQ(Read("list/c.txt"), "gamma");

    ASSERT_TRUE(CSystem::CopyFileA(HomePath("tree\\b.log"), HomePath("one\\renamed.log"), nullptr));
    EXPECT_EQ(Read("one/renamed.log"), "beta");
    EXPECT_FALSE(CSystem::CopyFileA("tree\\b.log", HomePath("one\\x.log"), nullptr));
}

TEST_F(SystemCopyTest, CopyRecordsAFolderThatCannotBeMade)
{
    Write("blocker", "a file where the folder should go");
    Write("a.txt", "x");
    EXPECT_FALSE(CSystem::CopyFileA(HomePath("a.txt"), HomePath("blocker\\inner\\a.txt"), nullptr));
    EXPECT_NE(CSystem::GetLastSystemError(), 0u);
    EXPECT_EQ(CSystem::GetLastSystemErrorPath(), CString(Home("blocker\\inner").c_str()));
}

// --- deleting ---

TEST_F(SystemCopyTest, EmptyFolderRefusesRootsAndAcceptsMissingFolders)
{
    EXPECT_FALSE(CSystem::EmptyFolder("C:\\", "no-such-entry-*"));
    EXPECT_FALSE(CSystem::EmptyFolder("C:", "no-such-entry-*"));
    EXPECT_FALSE(CSystem::EmptyFolder("", "*.*"));
    EXPECT_TRUE(CSystem::EmptyFolder(HomePath("missing"), "*.*"));
}

// The root test is made where the folder really leads. The pattern matches
// nothing, so a failing test could not delete anything.
TEST_F(SystemCopyTest, EmptyFolderRefusesTheRootUnderAnotherName)
{
    fs::create_directory_symlink("/", Native("rootlink"));
    std::string dots = Home();
    const std::string native = Native();
    for (auto units = std::count(native.begin(), native.end(), '/'); units > 0; --units)
        dots += "\\..";
    EXPECT_FALSE(CSystem::EmptyFolder(HomePath("rootlink"), "no-such-entry-*"));
    EXPECT_FALSE(CSystem::EmptyFolder(CPathEx(dots.c_str()), "no-such-entry-*"));
}

TEST_F(SystemCopyTest, EmptyFolderDeletesEverythingButTheFolderAndWhatLinksLeadTo)
{
    MakeTree();
    modeOutside_ = 0444;
    chmod(Native("outside/keep.txt").c_str(), modeOutside_);
    chmod(Native("tree/sub/deep/d.txt").c_str(), 0444);
    ASSERT_TRUE(CSystem::EmptyFolder(HomePath("tree"), "*.*"));
    EXPECT_TRUE(fs::is_directory(Native("tree")));
    EXPECT_TRUE(fs::is_empty(Native("tree")));
    ExpectOutsideUntouched();
}

TEST_F(SystemCopyTest, EmptyFolderTakesOnlyMatchingEntries)
{
    MakeTree();
    Write("tree/keep/x.log", "x");
    ASSERT_TRUE(CSystem::EmptyFolder(HomePath("tree"), "*.txt"));
    EXPECT_FALSE(Exists("tree/a.txt"));
    EXPECT_FALSE(Exists("tree/filelink.txt"));
    EXPECT_TRUE(Exists("tree/b.log"));
    EXPECT_TRUE(Exists("tree/keep/x.log"));
    ExpectOutsideUntouched();
}

TEST_F(SystemCopyTest, DeleteFileExKeepsOrForcesReadOnlyFiles)
{
    Write("ro.txt", "x");
    chmod(Native("ro.txt").c_str(), 0444);
    EXPECT_FALSE(CSystem::DeleteFileEx(HomePath("ro.txt"), true));
    EXPECT_TRUE(Exists("ro.txt"));
    EXPECT_FALSE(CSystem::DeleteFileEx(HomePath("missing.txt"), true));
    EXPECT_TRUE(CSystem::DeleteFileEx(HomePath("ro.txt"), false));
    EXPECT_FALSE(Exists("ro.txt"));
}

TEST_F(SystemCopyTest, DeleteFileExRemovesALinkAndLeavesItsTarget)
{
    MakeTree();
    modeOutside_ = 0444;
    chmod(Native("outside/keep.txt").c_str(), modeOutside_);
    EXPECT_TRUE(CSystem::DeleteFileEx(HomePath("tree\\filelink.txt"), false));
    EXPECT_FALSE(Exists("tree/filelink.txt"));
    ExpectOutsideUntouched();
}

// --- replacing ---

TEST_F(SystemCopyTest, ReplaceInFileCountsAndRewrites)
{
    struct Case {
        const char* text;
        const char* find;
        const char* replacement;
        bool matchCase;
        const char* written;
        WORD count;
    };
    const Case cases[] = {
        {"aXbx", "x", "y", false, "ayby", 2},
        {"aXbx", "x", "y", true, "aXby", 1},
        {"no match here", "zz", "y", false, "no match here", 0},
        {"grow", "o", "ooo", true, "grooow", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Write("r.txt", c.text);
        EXPECT_EQ(CSystem::ReplaceInFile(c.find, c.replacement, Home("r.txt").c_str(), c.matchCase), c.count);
        EXPECT_EQ(Read("r.txt"), c.written);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(m_root), fs::directory_iterator()), 1) << "no temporary file left";
}

TEST_F(SystemCopyTest, ReplaceInFileLeavesAnEmptyFileAlone)
{
    Write("empty.txt", "");
    const auto before = fs::last_write_time(Native("empty.txt"));
    EXPECT_EQ(CSystem::ReplaceInFile("a", "b", Home("empty.txt").c_str(), true), 0);
    EXPECT_EQ(fs::last_write_time(Native("empty.txt")), before);
}

TEST_F(SystemCopyTest, ReplaceInFileWithPairsStopsAtTheShorterList)
{
    Write("r.txt", "one two three");
    CStringList finds;
    CStringList replacements;
    for (const char* find : {"one", "two", "three"})
        finds.AddTail(find);
    for (const char* replacement : {"1", "2"})
        replacements.AddTail(replacement);
    EXPECT_EQ(CSystem::ReplaceInFile(finds, replacements, Home("r.txt").c_str(), true), 2);
    EXPECT_EQ(Read("r.txt"), "1 2 three");
}

// The text is written beside the file and renamed over it: the file keeps its
// permissions, and a read-only file is not rewritten.
TEST_F(SystemCopyTest, ReplaceInFileKeepsPermissionsAndReadOnlyFiles)
{
    Write("script.sh", "echo old");
    chmod(Native("script.sh").c_str(), 0750);
    EXPECT_EQ(CSystem::ReplaceInFile("old", "new", Home("script.sh").c_str(), true), 1);
    EXPECT_EQ(Read("script.sh"), "echo new");
    struct stat facts {};
    ASSERT_EQ(stat(Native("script.sh").c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0750u);

    Write("ro/ro.txt", "old");
    chmod(Native("ro/ro.txt").c_str(), 0444);
    EXPECT_EQ(CSystem::ReplaceInFile("old", "new", Home("ro/ro.txt").c_str(), true), 0) << "nothing written";
    EXPECT_EQ(CSystem::GetLastSystemError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(CSystem::ReplaceInFiles("old", "new", Home("ro").c_str(), "*.txt", true, false), 0u);
    EXPECT_EQ(Read("ro/ro.txt"), "old");
}

// The file is rewritten as itself: every name it has shows the new text, and
// its owner and group stay.
TEST_F(SystemCopyTest, ReplaceInFileKeepsTheFileItsNamesAndItsOwner)
{
    // Only the superuser can give a file to another user; others keep their own.
    const bool superuser = geteuid() == 0;
    const uid_t owner = superuser ? 4321 : geteuid();
    const gid_t group = superuser ? 4322 : getegid();
    Write("linked.txt", "old");
    ASSERT_EQ(link(Native("linked.txt").c_str(), Native("other name.txt").c_str()), 0);
    Write("owned.txt", "old");
    ASSERT_EQ(chown(Native("owned.txt").c_str(), owner, group), 0);
    const struct {
        const char* file;
        std::vector<const char*> names;
    } cases[] = {
        {"linked.txt", {"linked.txt", "other name.txt"}},
        {"owned.txt", {"owned.txt"}},
    };
    for (const auto& rewritten : cases) {
        SCOPED_TRACE(rewritten.file);
        struct stat before {};
        ASSERT_EQ(stat(Native(rewritten.file).c_str(), &before), 0);
        EXPECT_EQ(CSystem::ReplaceInFile("old", "new", Home(rewritten.file).c_str(), true), 1);
        struct stat after {};
        ASSERT_EQ(stat(Native(rewritten.file).c_str(), &after), 0);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        for (const char* name : rewritten.names)
            EXPECT_EQ(Read(name), "new") << name;
    }
}

// A folder that cannot hold a temporary file beside the one rewritten: the
// file is written in place, and counted only then.
TEST_F(SystemCopyTest, ReplaceInFilesWritesInPlaceWhereNoTemporaryFits)
{
    // A folder whose path leaves no room for a temporary file's name: 250
    // characters in all, in units of at most 100.
    std::string deep;
    for (size_t length = Home().size(); length < 250; length = Home(deep).size())
        deep += (deep.empty() ? "" : "/") + std::string(std::min<size_t>(100, 250 - length - 1), 'd');
    Write(deep + "/a.txt", "old");
    ASSERT_LT(Home(deep + "/a.txt").size(), static_cast<size_t>(MAX_PATH));
    ASSERT_GT(Home(deep).size(), static_cast<size_t>(MAX_PATH - 14));
    EXPECT_EQ(CSystem::ReplaceInFiles("old", "new", Home(deep).c_str(), "*.txt", true, false), (1u << 16) | 1u);
    EXPECT_EQ(Read(deep + "/a.txt"), "new");

    // A folder this user may not write, holding a file that everybody may.
    Write("locked/a.txt", "old");
    chmod(m_root.c_str(), 0755);
    chmod(Native("locked/a.txt").c_str(), 0666);
    chmod(Native("locked").c_str(), 0555);
    const std::string locked = Home("locked");
    const int failed = InChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 2;
        return CSystem::ReplaceInFiles("old", "new", locked.c_str(), "*.txt", true, false) == ((1u << 16) | 1u) ? 0 : 1;
    });
    EXPECT_EQ(failed, 0) << "one replacement in one file";
    EXPECT_EQ(Read("locked/a.txt"), "new");
}

TEST_F(SystemCopyTest, ReplacementCountsStopAtTheLimitInsteadOfWrapping)
{
    Write("many.txt", std::string(70000, 'x'));
    EXPECT_EQ(CSystem::ReplaceInFile("x", "y", Home("many.txt").c_str(), true), 0xFFFF);
    EXPECT_EQ(Read("many.txt"), std::string(70000, 'y'));
    EXPECT_EQ(CSystem::ReplaceInFiles("y", "z", Home().c_str(), "*.txt", true, false), 0xFFFF0001u);
}

TEST_F(SystemCopyTest, ReplaceInFilesCountsReplacementsAndChangedFiles)
{
    MakeTree();
    Write("tree/sub/e.txt", "nothing");
    EXPECT_EQ(CSystem::ReplaceInFiles(Home("missing").c_str(), "a", Home("missing").c_str(), "*.*", true, false),
              0xFFFFFFFFu);
    // a.txt and c.txt have two 'a' each, d.txt one; the link's target is outside.
    EXPECT_EQ(CSystem::ReplaceInFiles("a", "A", Home("tree").c_str(), "*.txt", true, true), (5u << 16) | 3u);
    EXPECT_EQ(Read("tree/a.txt"), "AlphA");
    EXPECT_EQ(Read("tree/sub/c.txt"), "gAmmA");
    EXPECT_EQ(Read("tree/sub/deep/d.txt"), "deltA");
    EXPECT_EQ(Read("tree/sub/e.txt"), "nothing");
    ExpectOutsideUntouched();
}

// Bare names of one folder are opened in that folder, not in the current one.
TEST_F(SystemCopyTest, ReplaceInFilesWithoutRecursionOpensNamesInTheFolder)
{
    Write("work/f.txt", "old old");
    Write("cwd/f.txt", "old");
    const fs::path previous = fs::current_path();
    fs::current_path(Native("cwd"));
    CStringList finds;
    CStringList replacements;
    finds.AddTail("old");
    replacements.AddTail("new");
    const DWORD result = CSystem::ReplaceInFiles(finds, replacements, Home("work").c_str(), "*.txt", true, false);
    fs::current_path(previous);
    EXPECT_EQ(result, (2u << 16) | 1u);
    EXPECT_EQ(Read("work/f.txt"), "new new");
    EXPECT_EQ(Read("cwd/f.txt"), "old");
}

// --- converting ---

TEST_F(SystemCopyTest, ConvertToUnicodeWritesTheMarkAndUtf16)
{
    Write("a.txt", "abc");
    ASSERT_TRUE(CSystem::ConvertFileToUnicode(HomePath("a.txt"), HomePath("w.txt"), CP_ACP));
    EXPECT_EQ(Read("w.txt"), std::string("\xFF\xFE" "a\0b\0c\0", 8));
    EXPECT_TRUE(CSystem::IsFileUnicode(HomePath("w.txt")));
}

// Three euro signs are 8 bytes in UTF-16 with the mark and 9 bytes in UTF-8:
// the target must be sized for the converted text, not the source.
TEST_F(SystemCopyTest, ConversionsRoundTripALongerTarget)
{
    const std::string utf8 = "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";
    Write("euro.txt", utf8);
    ASSERT_TRUE(CSystem::ConvertFileToUnicode(HomePath("euro.txt"), HomePath("euro16.txt"), CP_ACP));
    EXPECT_EQ(Read("euro16.txt"), std::string("\xFF\xFE\xAC\x20\xAC\x20\xAC\x20", 8));
    ASSERT_TRUE(CSystem::ConvertFileFromUnicode(HomePath("euro16.txt"), HomePath("back.txt"), CP_ACP));
    EXPECT_EQ(Read("back.txt"), utf8);
}

TEST_F(SystemCopyTest, ConvertFromUnicodeRefusesOtherText)
{
    Write("plain.txt", "plain text, not UTF-16");
    EXPECT_FALSE(CSystem::ConvertFileFromUnicode(HomePath("plain.txt"), HomePath("out.txt"), CP_ACP));
    EXPECT_FALSE(Exists("out.txt"));
}

TEST_F(SystemCopyTest, ConvertingMissingSourceRecordsItsPath)
{
    EXPECT_FALSE(CSystem::ConvertFileToUnicode(HomePath("missing.txt"), HomePath("out.txt"), CP_ACP));
    EXPECT_EQ(CSystem::GetLastSystemError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(CSystem::GetLastSystemErrorPath(), CString(Home("missing.txt").c_str()));
    EXPECT_FALSE(Exists("out.txt"));
}

// One file under another name, by link or hard link, is still the source:
// mapping it as the target would empty it.
TEST_F(SystemCopyTest, ConversionsNeverTakeTheSourceAsTarget)
{
    Write("src.txt", "abc");
    fs::create_symlink(Native("src.txt"), Native("soft.txt"));
    fs::create_hard_link(Native("src.txt"), Native("hard.txt"));
    for (const char* target : {"src.txt", "soft.txt", "hard.txt", "SRC.TXT"}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(CSystem::ConvertFileToUnicode(HomePath("src.txt"), HomePath(target), CP_ACP));
        EXPECT_EQ(CSystem::GetLastSystemError(), ERROR_SHARING_VIOLATION);
        EXPECT_EQ(Read("src.txt"), "abc");
    }
}

TEST_F(SystemCopyTest, IsTextUnicodeExTrustsTheMark)
{
    unsigned char mark[] = {0xFF, 0xFE};
    EXPECT_NE(CSystem::IsTextUnicodeEx(mark, 2, nullptr), 0u);
    unsigned char one[] = {0xFF};
    EXPECT_EQ(CSystem::IsTextUnicodeEx(one, 1, nullptr), 0u);
}

// --- files of 4 GiB or more (sparse: no real data) ---

TEST_F(SystemCopyTest, WholeFileServicesRefuseFilesBeyond4GiB)
{
    const std::string path = Write("huge.txt", "xxxx");
    const off_t size = (4LL << 30) + 4;
    ASSERT_EQ(truncate(path.c_str(), size), 0);

    EXPECT_EQ(CSystem::ReplaceInFile("x", "y", Home("huge.txt").c_str(), true), 0);
    EXPECT_EQ(CSystem::GetLastSystemError(), ERROR_FILE_TOO_LARGE);
    EXPECT_EQ(CSystem::GetLastSystemErrorPath(), CString(Home("huge.txt").c_str()));
    EXPECT_FALSE(CSystem::ConvertFileToUnicode(HomePath("huge.txt"), HomePath("w.txt"), CP_ACP));
    EXPECT_EQ(CSystem::GetLastSystemError(), ERROR_FILE_TOO_LARGE);
    EXPECT_FALSE(CSystem::ConvertFileFromUnicode(HomePath("huge.txt"), HomePath("a.txt"), CP_ACP));
    EXPECT_FALSE(CSystem::IsFileUnicode(HomePath("huge.txt")));
    EXPECT_FALSE(Exists("w.txt"));
    EXPECT_FALSE(Exists("a.txt"));

    EXPECT_EQ(fs::file_size(path), static_cast<uintmax_t>(size));
    std::string head(4, '\0');
    std::ifstream(path, std::ios::binary).read(head.data(), 4);
    EXPECT_EQ(head, "xxxx");
}

} // namespace
