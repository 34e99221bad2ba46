#include "platform/Files.h"
#include "platform/ShellFileOperation.h"
#include "support/FileFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

class ShellFileOperationTest : public FileFixtureTest {
protected:
    int Run(UINT function, const std::string& from, const std::string& to, FILEOP_FLAGS flags = 0x614) {
        std::string fromList = from + '\0';
        std::string toList = to + '\0';
        SHFILEOPSTRUCTA operation{};
        operation.wFunc = function;
        operation.pFrom = fromList.c_str();
        operation.pTo = to.empty() ? nullptr : toList.c_str();
        operation.fFlags = flags;
        return SHFileOperationA(&operation);
    }
    // A small tree: two files, a read-only one, a subfolder and a link to a file outside.
    void MakeTree() {
        Write("src/a.txt", "A");
        Write("src/sub/b.txt", "B");
        std::string readOnly = Write("src/ro.txt", "R");
        chmod(readOnly.c_str(), 0444);
        Write("outside.txt", "O");
        symlink("../outside.txt", Native("src/link").c_str());
        timespec times[2] = {{1000000000, 0}, {1111111111, 0}};
        utimensat(AT_FDCWD, Native("src/a.txt").c_str(), times, 0);
    }
};

TEST_F(ShellFileOperationTest, CopiesATreeWithItsLinkAsALink) {
    MakeTree();
    mkdir(Native("dst").c_str(), 0755);
    ASSERT_EQ(Run(FO_COPY, Native("src") + "\\*.*", Native("dst")), 0);
    EXPECT_EQ(Read("dst/a.txt"), "A");
    EXPECT_EQ(Read("dst/sub/b.txt"), "B");
    struct stat facts;
    ASSERT_EQ(lstat(Native("dst/link").c_str(), &facts), 0);
    EXPECT_TRUE(S_ISLNK(facts.st_mode));
    char target[64] = {};
    readlink(Native("dst/link").c_str(), target, sizeof target - 1);
    EXPECT_STREQ(target, "../outside.txt");
    stat(Native("dst/a.txt").c_str(), &facts);
    EXPECT_EQ(facts.st_mtim.tv_sec, 1111111111);
    stat(Native("dst/ro.txt").c_str(), &facts);
    EXPECT_EQ(facts.st_mode & 0777, 0444u);
    // Copying again replaces everything, the read-only file too.
    Write("src/ro2.txt", "new");
    EXPECT_EQ(Run(FO_COPY, Native("src") + "\\*.*", Native("dst")), 0);
    EXPECT_EQ(Read("dst/ro2.txt"), "new");
}

TEST_F(ShellFileOperationTest, OneFileToANameAndListsIntoAFolder) {
    Write("one", "1");
    Write("two", "2");
    EXPECT_EQ(Run(FO_COPY, Native("one"), Native("copy"), 0x615), 0);
    EXPECT_EQ(Read("copy"), "1");
    std::string sources = Native("one") + '\0' + Native("two");
    EXPECT_EQ(Run(FO_COPY, sources, Native("into")), 0);
    EXPECT_EQ(Read("into/one"), "1");
    EXPECT_EQ(Read("into/two"), "2");
    EXPECT_EQ(Run(FO_COPY, Native("missing"), Native("x")), static_cast<int>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Run(FO_COPY, Native("one"), Native("one"), 0x615), DE_SAMEFILE);
    mkdir(Native("empty").c_str(), 0755);
    EXPECT_EQ(Run(FO_COPY, Native("empty") + "\\*.*", Native("into")), 0);
}

TEST_F(ShellFileOperationTest, RefusesToCopyAFolderIntoItself) {
    MakeTree();
    EXPECT_EQ(Run(FO_COPY, Native("src"), Native("src/sub/deeper")), DE_DESTSUBTREE);
    EXPECT_FALSE(Exists("src/sub/deeper/sub"));
}

TEST_F(ShellFileOperationTest, MovesAndDeletes) {
    MakeTree();
    EXPECT_EQ(Run(FO_MOVE, Native("src"), Native("moved")), 0);
    EXPECT_FALSE(Exists("src"));
    EXPECT_EQ(Read("moved/sub/b.txt"), "B");
    EXPECT_EQ(Run(FO_DELETE, Native("moved") + "\\*.txt", ""), 0);
    EXPECT_FALSE(Exists("moved/ro.txt"));
    EXPECT_TRUE(Exists("moved/sub/b.txt"));
    EXPECT_EQ(Run(FO_DELETE, Native("moved"), ""), 0);
    EXPECT_FALSE(Exists("moved"));
    EXPECT_TRUE(Exists("outside.txt"));  // a link's target is never touched
}

}  // namespace
