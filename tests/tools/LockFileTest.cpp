// Lock files: slots shared or held alone, waits that give up, and a file that
// exists only while someone holds it, also when the last holder lets go while
// another waits for the file it removes.
#include "tools/LockFile.h"

#include "platform/Environment.h"
#include "platform/Errors.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class LockFileTest : public TempTreeTest {
protected:
    std::string Path() const { return Home("cab.lock"); }
    bool FileExists() const { return fs::exists(Native("cab.lock")); }
};

TEST_F(LockFileTest, SharedHoldersMixAndAnExclusiveOneWaitsForThemAll) {
    CLockFile first;
    CLockFile second;
    CLockFile writer;
    ASSERT_TRUE(first.Acquire(Path().c_str(), 0, false, 0));
    ASSERT_TRUE(second.Acquire(Path().c_str(), 0, false, 0));
    EXPECT_TRUE(first.IsHeld() && second.IsHeld());
    EXPECT_FALSE(writer.Acquire(Path().c_str(), 0, true, 0));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(writer.IsHeld());
    first.Release();
    EXPECT_FALSE(writer.Acquire(Path().c_str(), 0, true, 0));
    second.Release();
    EXPECT_TRUE(writer.Acquire(Path().c_str(), 0, true, 0));
    EXPECT_FALSE(first.Acquire(Path().c_str(), 0, false, 0)) << "a reader waits for the writer";
}

TEST_F(LockFileTest, SlotsAreIndependentAndTheLastHolderRemovesTheFile) {
    CLockFile engine;
    CLockFile editor;
    ASSERT_TRUE(engine.Acquire(Path().c_str(), 0, true, 0));
    ASSERT_TRUE(editor.Acquire(Path().c_str(), 1, true, 0));
    EXPECT_TRUE(FileExists());
    engine.Release();
    EXPECT_TRUE(FileExists()) << "the editor still holds its slot";
    editor.Release();
    EXPECT_FALSE(FileExists());
    ASSERT_TRUE(engine.Acquire(Path().c_str(), 0, false, 0));
    EXPECT_TRUE(FileExists());
}

TEST_F(LockFileTest, WithoutAFolderNothingIsHeldAndNothingWaits) {
    CLockFile lock;
    EXPECT_TRUE(lock.Acquire(Home("missing\\cab.lock").c_str(), 0, true, 0));
    EXPECT_FALSE(lock.IsHeld());
}

// The holder in another process lets go, removing the file, while this one
// waits on that very file: it ends up holding the file the name gives now.
TEST_F(LockFileTest, AWaiterFollowsTheFileWhenTheHolderRemovesIt) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        CLockFile held;
        const char answer = held.Acquire(Path().c_str(), 0, true, 0) && held.IsHeld() ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        // Lets go once the parent has the lock file open.
        const fs::path lockFile = fs::canonical(Native("cab.lock"));
        for (bool opened = false; !opened;) {
            for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(parent) + "/fd")) {
                std::error_code error;
                opened = opened || fs::read_symlink(entry.path(), error) == lockFile;
            }
        }
        held.Release();
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    CLockFile lock;
    EXPECT_TRUE(lock.Acquire(Path().c_str(), 0, true, 60000));
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_TRUE(FileExists());
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
    CLockFile other;
    EXPECT_FALSE(other.Acquire(Path().c_str(), 0, false, 0)) << "the lock held is on the file the name gives";
}

TEST_F(LockFileTest, TheWaitComesFromTheEnvironment) {
    struct Case {
        const char* value;
        DWORD milliseconds;
    };
    const std::string longValue(40, '1');
    for (const Case& test : {Case{nullptr, 60000}, Case{"0", 0}, Case{"2.5", 2500}, Case{"x", 60000}, Case{"", 60000},
                             Case{"nan", 60000}, Case{"inf", 60000}, Case{"1e308", 60000}, Case{"0x10", 60000},
                             Case{longValue.c_str(), 60000}}) {
        SCOPED_TRACE(test.value ? test.value : "unset");
        SetEnvironmentVariableA("VN_LOCK_WAIT", test.value);
        EXPECT_EQ(CLockFile::DefaultWait(), test.milliseconds);
    }
    SetEnvironmentVariableA("VN_LOCK_WAIT", nullptr);
}

// A wait is a decimal number of seconds up to a day, and nothing else:
// strtod's other forms (signs, blanks, exponents, hexadecimal, "inf", "nan")
// are refused, never taken for some other wait.
TEST(LockWait, IsADecimalNumberOfSecondsUpToADay) {
    struct Case {
        const char* text;
        bool taken;
        DWORD milliseconds;
    };
    for (const Case& test : {Case{"0", true, 0}, Case{"10", true, 10000}, Case{"2.5", true, 2500},
                             Case{".5", true, 500}, Case{"5.", true, 5000}, Case{"0.0015", true, 1},
                             Case{"007", true, 7000}, Case{"86400", true, 86400000}, Case{"86400.000", true, 86400000},
                             Case{"86400.0001", false, 0}, Case{"86401", false, 0}, Case{"99999999999999999999", false, 0},
                             Case{"1e308", false, 0}, Case{"1E3", false, 0}, Case{"inf", false, 0}, Case{"nan", false, 0},
                             Case{"0x10", false, 0}, Case{"-1", false, 0}, Case{"+1", false, 0}, Case{" 5", false, 0},
                             Case{"5 ", false, 0}, Case{"", false, 0}, Case{".", false, 0}, Case{"1.2.3", false, 0},
                             Case{"2,5", false, 0}}) {
        SCOPED_TRACE(test.text);
        DWORD milliseconds = 12345;
        EXPECT_EQ(CLockFile::ParseWait(test.text, milliseconds), test.taken);
        EXPECT_EQ(milliseconds, test.taken ? test.milliseconds : 12345u);
    }
}

// The setting's text whole, however long.
TEST(LockWait, TheSettingIsReadWhole) {
    const std::string longText(300, '7');
    SetEnvironmentVariableA("VN_LOCK_WAIT", longText.c_str());
    EXPECT_EQ(CLockFile::WaitSetting().str(), longText);
    SetEnvironmentVariableA("VN_LOCK_WAIT", nullptr);
    EXPECT_EQ(CLockFile::WaitSetting().str(), "");
}

}  // namespace
