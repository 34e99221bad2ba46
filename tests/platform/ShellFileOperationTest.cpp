#include "platform/Files.h"
#include "platform/ShellFileOperation.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

class ShellFileOperationTest : public TempFolder {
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
        symlink("../outside.txt", Path("src/link").c_str());
        timespec times[2] = {{1000000000, 0}, {1111111111, 0}};
        utimensat(AT_FDCWD, Path("src/a.txt").c_str(), times, 0);
    }
};

TEST_F(ShellFileOperationTest, CopiesATreeWithItsLinkAsALink) {
    MakeTree();
    mkdir(Path("dst").c_str(), 0755);
    ASSERT_EQ(Run(FO_COPY, Path("src") + "\\*.*", Path("dst")), 0);
    EXPECT_EQ(Content(Path("dst/a.txt")), "A");
    EXPECT_EQ(Content(Path("dst/sub/b.txt")), "B");
    struct stat facts;
    ASSERT_EQ(lstat(Path("dst/link").c_str(), &facts), 0);
    EXPECT_TRUE(S_ISLNK(facts.st_mode));
    char target[64] = {};
    readlink(Path("dst/link").c_str(), target, sizeof target - 1);
    EXPECT_STREQ(target, "../outside.txt");
    stat(Path("dst/a.txt").c_str(), &facts);
    EXPECT_EQ(facts.st_mtim.tv_sec, 1111111111);
    stat(Path("dst/ro.txt").c_str(), &facts);
    EXPECT_EQ(facts.st_mode & 0777, 0444u);
    // Copying again replaces everything, the read-only file too.
    Write("src/ro2.txt", "new");
    EXPECT_EQ(Run(FO_COPY, Path("src") + "\\*.*", Path("dst")), 0);
    EXPECT_EQ(Content(Path("dst/ro2.txt")), "new");
}

TEST_F(ShellFileOperationTest, OneFileToANameAndListsIntoAFolder) {
    Write("one", "1");
    Write("two", "2");
    EXPECT_EQ(Run(FO_COPY, Path("one"), Path("copy"), 0x615), 0);
    EXPECT_EQ(Content(Path("copy")), "1");
    std::string sources = Path("one") + '\0' + Path("two");
    EXPECT_EQ(Run(FO_COPY, sources, Path("into")), 0);
    EXPECT_EQ(Content(Path("into/one")), "1");
    EXPECT_EQ(Content(Path("into/two")), "2");
    EXPECT_EQ(Run(FO_COPY, Path("missing"), Path("x")), static_cast<int>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Run(FO_COPY, Path("one"), Path("one"), 0x615), DE_SAMEFILE);
    mkdir(Path("empty").c_str(), 0755);
    EXPECT_EQ(Run(FO_COPY, Path("empty") + "\\*.*", Path("into")), 0);
}

TEST_F(ShellFileOperationTest, RefusesToCopyAFolderIntoItself) {
    MakeTree();
    EXPECT_EQ(Run(FO_COPY, Path("src"), Path("src/sub/deeper")), DE_DESTSUBTREE);
    EXPECT_FALSE(Exists(Path("src/sub/deeper/sub")));
}

TEST_F(ShellFileOperationTest, MovesAndDeletes) {
    MakeTree();
    EXPECT_EQ(Run(FO_MOVE, Path("src"), Path("moved")), 0);
    EXPECT_FALSE(Exists(Path("src")));
    EXPECT_EQ(Content(Path("moved/sub/b.txt")), "B");
    EXPECT_EQ(Run(FO_DELETE, Path("moved") + "\\*.txt", ""), 0);
    EXPECT_FALSE(Exists(Path("moved/ro.txt")));
    EXPECT_TRUE(Exists(Path("moved/sub/b.txt")));
    EXPECT_EQ(Run(FO_DELETE, Path("moved"), ""), 0);
    EXPECT_FALSE(Exists(Path("moved")));
    EXPECT_TRUE(Exists(Path("outside.txt")));  // a link's target is never touched
}

}  // namespace
