#include "platform/Files.h"
#include "platform/Handles.h"

#include "support/FileFixture.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class FinalPathsTest : public FileFixtureTest {
protected:
    std::string Final(const std::string& path)
    {
        char buffer[MAX_PATH];
        const DWORD length = GetFinalPathNameA(path.c_str(), buffer, MAX_PATH);
        return length != 0 && length < MAX_PATH ? std::string(buffer, length)
                                                : "<fails " + std::to_string(GetLastError()) + ">";
    }
    mode_t Mode(const std::string& relative) const
    {
        struct stat facts {};
        stat(Native(relative).c_str(), &facts);
        return facts.st_mode & 07777;
    }
};

TEST_F(FinalPathsTest, FinalPathsFollowLinksAndDots)
{
    Write("real/f.txt", "x");
    fs::create_directory_symlink(Native("real"), Native("link"));
    fs::create_directory_symlink("/", Native("rootlink"));
    EXPECT_EQ(Final(Home("link\\f.txt")), Home("real\\f.txt"));
    EXPECT_EQ(Final(Home("real\\..\\link")), Home("real"));
    EXPECT_EQ(Final(Home("rootlink")), "C:\\");
    EXPECT_EQ(Final(Native("link")), Home("real"));
    EXPECT_EQ(Final(Home("missing")), "<fails 2>");
}

TEST_F(FinalPathsTest, ReplaceFileKeepsThePermissionsOfTheReplacedFile)
{
    Write("script.sh", "old");
    Write("new.tmp", "new");
    chmod(Native("script.sh").c_str(), 0750);
    chmod(Native("new.tmp").c_str(), 0600);
    ASSERT_TRUE(ReplaceFileA(Home("script.sh").c_str(), Home("new.tmp").c_str(), nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(Read("script.sh"), "new");
    EXPECT_EQ(Mode("script.sh"), 0750u);
    EXPECT_FALSE(Exists("new.tmp"));
}

TEST_F(FinalPathsTest, ReplaceFileRefusesReadOnlyAndMissingFiles)
{
    Write("ro.txt", "old");
    Write("new.tmp", "new");
    chmod(Native("ro.txt").c_str(), 0444);
    EXPECT_FALSE(ReplaceFileA(Home("ro.txt").c_str(), Home("new.tmp").c_str(), nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Read("ro.txt"), "old");
    EXPECT_EQ(Mode("new.tmp") & 0200, 0200u);
    EXPECT_FALSE(ReplaceFileA(Home("missing.txt").c_str(), Home("new.tmp").c_str(), nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(Exists("new.tmp"));
}

// With a backup name the replaced file goes there first; a failure of either
// rename leaves each file under a name the error code tells.
TEST_F(FinalPathsTest, ReplaceFileWithABackupKeepsTheReplacedFile)
{
    Write("media.hdr", "old");
    Write("new.tmp", "new");
    Write("old.bak", "stale backup");
    chmod(Native("media.hdr").c_str(), 0640);
    ASSERT_TRUE(ReplaceFileA(Home("media.hdr").c_str(), Home("new.tmp").c_str(), Home("old.bak").c_str(), 0, nullptr,
                             nullptr));
    EXPECT_EQ(Read("media.hdr"), "new");
    EXPECT_EQ(Mode("media.hdr"), 0640u);
    EXPECT_EQ(Read("old.bak"), "old");
    EXPECT_FALSE(Exists("new.tmp"));
}

TEST_F(FinalPathsTest, ReplaceFileWithABackupTellsWhichRenameFailed)
{
    struct Case {
        const char* held;  // open without FILE_SHARE_DELETE
        DWORD error;
        const char* replacedNow;  // where the replaced file's bytes are after the failure
    };
    for (const Case& test : {Case{"media.hdr", ERROR_UNABLE_TO_REMOVE_REPLACED, "media.hdr"},
                             Case{"new.tmp", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, "old.bak"}}) {
        SCOPED_TRACE(test.held);
        Write("media.hdr", "old");
        Write("new.tmp", "new");
        fs::remove(Native("old.bak"));
        HANDLE held = CreateFileA(Home(test.held).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(ReplaceFileA(Home("media.hdr").c_str(), Home("new.tmp").c_str(), Home("old.bak").c_str(), 0,
                                  nullptr, nullptr));
        EXPECT_EQ(GetLastError(), test.error);
        CloseHandle(held);
        EXPECT_EQ(Read(test.replacedNow), "old");
        EXPECT_EQ(Read("new.tmp"), "new");
    }
}

TEST_F(FinalPathsTest, ReplacingALinkLeavesItsTarget)
{
    Write("target.txt", "target");
    Write("new.tmp", "new");
    fs::create_symlink(Native("target.txt"), Native("link.txt"));
    ASSERT_TRUE(ReplaceFileA(Home("link.txt").c_str(), Home("new.tmp").c_str(), nullptr, 0, nullptr, nullptr));
    EXPECT_FALSE(fs::is_symlink(Native("link.txt")));
    EXPECT_EQ(Read("link.txt"), "new");
    EXPECT_EQ(Read("target.txt"), "target");
}

} // namespace
