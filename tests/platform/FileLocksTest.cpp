// Byte-range locks: two handles of one process conflict like two processes,
// disjoint ranges never do, and closing a handle releases what it held.
#include "platform/Handles.h"

#include "support/FileFixture.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

class FileLocksTest : public FileFixtureTest {
protected:
    void SetUp() override
    {
        FileFixtureTest::SetUp();
        Write("lock", "");
    }
    void TearDown() override
    {
        for (HANDLE handle : m_handles)
            CloseHandle(handle);
        FileFixtureTest::TearDown();
    }
    HANDLE Open(DWORD access = GENERIC_READ | GENERIC_WRITE)
    {
        HANDLE handle = CreateFileA(Home("lock").c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(handle, INVALID_HANDLE_VALUE);
        m_handles.push_back(handle);
        return handle;
    }
    static BOOL Lock(HANDLE handle, DWORD flags, DWORD offset, DWORD bytes = 1)
    {
        OVERLAPPED at{};
        at.Offset = offset;
        return LockFileEx(handle, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, bytes, 0, &at);
    }
    static BOOL Unlock(HANDLE handle, DWORD offset, DWORD bytes = 1)
    {
        OVERLAPPED at{};
        at.Offset = offset;
        return UnlockFileEx(handle, 0, bytes, 0, &at);
    }
    std::vector<HANDLE> m_handles;
};

TEST_F(FileLocksTest, SharedRangesMixButAnExclusiveOneStandsAlone)
{
    const HANDLE first = Open();
    const HANDLE second = Open();
    ASSERT_TRUE(Lock(first, 0, 0));
    EXPECT_TRUE(Lock(second, 0, 0));
    EXPECT_FALSE(Lock(second, LOCKFILE_EXCLUSIVE_LOCK, 0));
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
    EXPECT_TRUE(Lock(second, LOCKFILE_EXCLUSIVE_LOCK, 1)) << "another byte";
    EXPECT_TRUE(Unlock(first, 0));
    EXPECT_TRUE(Lock(second, LOCKFILE_EXCLUSIVE_LOCK, 0)) << "the range it alone held changes its mode";
    EXPECT_FALSE(Lock(first, 0, 0, 2));
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
}

TEST_F(FileLocksTest, ClosingTheHandleReleasesItsLocks)
{
    const HANDLE first = Open();
    ASSERT_TRUE(Lock(first, LOCKFILE_EXCLUSIVE_LOCK, 0, 2));
    const HANDLE second = Open();
    EXPECT_FALSE(Lock(second, 0, 1));
    CloseHandle(first);
    m_handles.erase(m_handles.begin());
    EXPECT_TRUE(Lock(second, LOCKFILE_EXCLUSIVE_LOCK, 0, 2));
}

TEST_F(FileLocksTest, AnExclusiveLockNeedsWriteAccessAndARange)
{
    const HANDLE reader = Open(GENERIC_READ);
    EXPECT_FALSE(Lock(reader, LOCKFILE_EXCLUSIVE_LOCK, 0));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(Lock(reader, 0, 0));
    EXPECT_FALSE(Lock(reader, 0, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(LockFileEx(reader, 0, 0, 1, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Another process holds the range until it ends; a waiting lock then gets it.
TEST_F(FileLocksTest, AnotherProcessHoldsTheRangeAndAWaitingLockFollows)
{
    int ready[2];
    int go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    if (child == 0) {
        HANDLE held = CreateFileA(Home("lock").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        const bool locked = Lock(held, LOCKFILE_EXCLUSIVE_LOCK, 0);
        char byte = locked ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        (void)!read(go[0], &byte, 1);
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    const HANDLE mine = Open();
    EXPECT_FALSE(Lock(mine, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
    char byte = 'g';
    ASSERT_EQ(write(go[1], &byte, 1), 1);
    OVERLAPPED at{};
    EXPECT_TRUE(LockFileEx(mine, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at));
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        close(fd);
}

}  // namespace
