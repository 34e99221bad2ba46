#include "platform/Environment.h"
#include "platform/Files.h"
#include "support/FileFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class FileOperationsTest : public FileFixtureTest {
protected:
    static mode_t ModeOf(const std::string& path) {
        struct stat facts;
        return stat(path.c_str(), &facts) == 0 ? facts.st_mode & 07777 : 0;
    }
    static void MakeReadOnly(const std::string& path) {
        ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    }
};

TEST_F(FileOperationsTest, ReadOnlyAttributeIsOwnerWritePermission) {
    std::string path = Write("a", "x");
    chmod(path.c_str(), 0664);
    MakeReadOnly(path);
    EXPECT_EQ(ModeOf(path), 0444u);
    EXPECT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(ModeOf(path), 0644u);
    EXPECT_FALSE(SetFileAttributesA(Native("missing").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileOperationsTest, DeleteRefusesFoldersAndReadOnlyFiles) {
    std::string path = Write("ro", "x");
    MakeReadOnly(path);
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(Exists(path));
    EXPECT_FALSE(DeleteFileA(Native().c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(DeleteFileA(Native("nothing").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(DeleteFileA(Native("no/thing").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(DeleteFileA(path.c_str()));
    EXPECT_FALSE(Exists(path));
}

TEST_F(FileOperationsTest, MoveKeepsThePlatformRules) {
    std::string a = Write("a.txt", "A");
    std::string b = Write("b.txt", "B");
    EXPECT_FALSE(MoveFileA(a.c_str(), b.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(Read(b), "B");
    EXPECT_TRUE(MoveFileExA(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(Read(b), "A");
    EXPECT_FALSE(Exists(a));

    // A read-only or folder target is never replaced.
    std::string ro = Write("ro", "R");
    MakeReadOnly(ro);
    EXPECT_FALSE(MoveFileExA(b.c_str(), ro.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    mkdir(Native("dir").c_str(), 0755);
    EXPECT_FALSE(MoveFileExA(b.c_str(), Native("dir").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // Same name with another case renames it to that case.
    EXPECT_TRUE(MoveFileA(b.c_str(), Native("B.TXT").c_str()));
    EXPECT_TRUE(Exists("B.TXT"));
    EXPECT_FALSE(Exists(b));
    EXPECT_FALSE(MoveFileA(Native("missing").c_str(), Native("x").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(MoveFileA(Native("dir").c_str(), Native("dir2").c_str()));
    EXPECT_FALSE(MoveFileA(Native("B.TXT").c_str(), Native("none/x").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileOperationsTest, MoveAcrossFileSystemsCopiesThenDeletes) {
    if (access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no /dev/shm";
    std::string other = MakeFolderUnder("/dev/shm");
    struct stat here, there;
    stat(Native().c_str(), &here);
    stat(other.c_str(), &there);
    if (here.st_dev == there.st_dev) {
        RemoveTree(other);
        GTEST_SKIP() << "one file system";
    }
    std::string source = Write("m", "moved");
    chmod(source.c_str(), 0640);
    std::string target = other + "/m";
    EXPECT_FALSE(MoveFileExA(source.c_str(), target.c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
    EXPECT_TRUE(MoveFileA(source.c_str(), target.c_str()));
    EXPECT_FALSE(Exists(source));
    EXPECT_EQ(Read(target), "moved");
    EXPECT_EQ(ModeOf(target), 0640u);
    mkdir(Native("folder").c_str(), 0755);
    EXPECT_FALSE(MoveFileA(Native("folder").c_str(), (other + "/folder").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
    RemoveTree(other);
}

TEST_F(FileOperationsTest, CopyKeepsContentModeAndTime) {
    std::string source = Write("s", std::string(100000, 'c'));
    chmod(source.c_str(), 0750);
    timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
    utimensat(AT_FDCWD, source.c_str(), times, 0);
    std::string target = Native("t");
    ASSERT_TRUE(CopyFileA(source.c_str(), target.c_str(), TRUE));
    EXPECT_EQ(Read(target), Read(source));
    EXPECT_EQ(ModeOf(target), 0750u);
    struct stat facts;
    stat(target.c_str(), &facts);
    EXPECT_EQ(facts.st_mtim.tv_sec, 1234567890);

    EXPECT_FALSE(CopyFileA(source.c_str(), target.c_str(), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    Write("t", "old");
    EXPECT_TRUE(CopyFileA(source.c_str(), target.c_str(), FALSE));
    EXPECT_EQ(Read(target).size(), 100000u);
    // The source itself by another case would be emptied: refused.
    EXPECT_FALSE(CopyFileA(source.c_str(), Native("S").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(Read(source).size(), 100000u);
    MakeReadOnly(target);
    EXPECT_FALSE(CopyFileA(source.c_str(), target.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(CopyFileA(Native().c_str(), Native("u").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(CopyFileA(source.c_str(), Native("none/u").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileOperationsTest, FoldersAreCreatedAndRemoved) {
    std::string folder = Native("new");
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryA(Native("NEW").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryA(Native("a/b").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    Write("new/f", "x");
    EXPECT_FALSE(RemoveDirectoryA(folder.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    EXPECT_FALSE(RemoveDirectoryA(Native("new/f").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    unlink(Native("new/f").c_str());
    EXPECT_TRUE(RemoveDirectoryA(folder.c_str()));
    EXPECT_FALSE(RemoveDirectoryA(folder.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileOperationsTest, TempFileNamesFollowThePlatformForm) {
    char name[MAX_PATH];
    std::string folder = Home();
    EXPECT_EQ(GetTempFileNameA(folder.c_str(), "CABINET", 0x1ABCD, name), 0x1ABCDu);
    EXPECT_EQ(std::string(name), folder + "\\CABABCD.tmp");
    EXPECT_FALSE(Exists("CABABCD.tmp"));

    UINT number = GetTempFileNameA((folder + "\\").c_str(), "DAT", 0, name);
    ASSERT_NE(number, 0u);
    char expected[32];
    std::snprintf(expected, sizeof expected, "\\DAT%X.tmp", number);
    EXPECT_EQ(std::string(name), folder + expected);
    EXPECT_TRUE(Exists(expected + 1));
    EXPECT_EQ(Read(expected + 1), "");

    EXPECT_EQ(GetTempFileNameA((folder + "\\missing").c_str(), "x", 0, name), 0u);
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    EXPECT_EQ(GetTempFileNameA(std::string(MAX_PATH, 'a').c_str(), "x", 0, name), 0u);
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
}

TEST_F(FileOperationsTest, TempFileNamesEndOnceEveryNumberIsTaken) {
    // Fill the folder with every name the prefix can have (some with another case).
    for (unsigned number = 1; number <= 0xFFFF; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, number % 2 ? "/Q%X.tmp" : "/q%x.TMP", number);
        int fd = open((Native() + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    char name[MAX_PATH];
    EXPECT_EQ(GetTempFileNameA(Native().c_str(), "Q", 0, name), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    unlink((Native() + "/q1234.TMP").c_str());
    EXPECT_EQ(GetTempFileNameA(Native().c_str(), "Q", 0, name), 0x1234u);
    EXPECT_EQ(std::string(name), Native() + "\\Q1234.tmp");
}

// Restores an environment variable when the test ends.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name_(name) {
        const char* value = std::getenv(name);
        had_ = value != nullptr;
        value_ = value ? value : "";
    }
    ~SavedVariable() {
        if (had_)
            setenv(name_.c_str(), value_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::string value_;
    bool had_;
};

TEST_F(FileOperationsTest, TempPathAndSystemFoldersComeFromTheEnvironment) {
    SavedVariable tmp("TMPDIR"), windows("VN_WINDIR"), system("VN_SYSTEMDIR"), data("XDG_DATA_HOME");
    char buffer[MAX_PATH];
    setenv("TMPDIR", "/var/tmp/", 1);
    EXPECT_EQ(GetTempPathA(MAX_PATH, buffer), 11u);
    EXPECT_STREQ(buffer, "C:\\var\\tmp\\");
    EXPECT_EQ(GetTempPathA(5, buffer), 12u);
    unsetenv("TMPDIR");
    GetTempPathA(MAX_PATH, buffer);
    EXPECT_STREQ(buffer, "C:\\tmp\\");

    unsetenv("VN_WINDIR");
    unsetenv("VN_SYSTEMDIR");
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(GetWindowsDirectoryA(buffer, MAX_PATH), 23u);
    EXPECT_STREQ(buffer, "C:\\data\\vntools\\windows");
    GetSystemDirectoryA(buffer, MAX_PATH);
    EXPECT_STREQ(buffer, "C:\\data\\vntools\\windows\\system32");
    setenv("VN_WINDIR", "/win/", 1);
    setenv("VN_SYSTEMDIR", "/sys32", 1);
    GetWindowsDirectoryA(buffer, MAX_PATH);
    EXPECT_STREQ(buffer, "C:\\win");
    EXPECT_EQ(GetSystemDirectoryA(buffer, 3), 9u);
    GetSystemDirectoryA(buffer, MAX_PATH);
    EXPECT_STREQ(buffer, "C:\\sys32");
}

TEST(Environment, VariablesAreReadAndSet) {
    ASSERT_TRUE(SetEnvironmentVariableA("VN_HANDLES_TEST", "value"));
    char buffer[16];
    EXPECT_EQ(GetEnvironmentVariableA("VN_HANDLES_TEST", buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "value");
    EXPECT_EQ(GetEnvironmentVariableA("VN_HANDLES_TEST", buffer, 5), 6u);
    std::string long_(2000, 'v');
    SetEnvironmentVariableA("VN_HANDLES_TEST", long_.c_str());
    EXPECT_EQ(GetEnvironmentVariableA("VN_HANDLES_TEST", buffer, sizeof buffer), 2001u);
    ASSERT_TRUE(SetEnvironmentVariableA("VN_HANDLES_TEST", nullptr));
    EXPECT_EQ(GetEnvironmentVariableA("VN_HANDLES_TEST", buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
    EXPECT_FALSE(SetEnvironmentVariableA("A=B", "x"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
