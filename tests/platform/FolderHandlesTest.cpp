// Folders and files named one unit at a time in a folder held open: exact
// names, no link followed where a folder is wanted, and the folder held is
// the one met, whatever becomes of its path.
#include "platform/FolderHandles.h"
#include "platform/Files.h"
#include "support/FileFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class FolderHandlesTest : public FileFixtureTest {
protected:
    void SetUp() override {
        FileFixtureTest::SetUp();
        m_folder = OpenFolder(Native().c_str());
        ASSERT_NE(m_folder, INVALID_HANDLE_VALUE);
    }
    void TearDown() override {
        CloseHandle(m_folder);
        FileFixtureTest::TearDown();
    }

    // Writes text into a new file of the folder through its handle.
    static bool MakeFileIn(HANDLE folder, const char* name, const std::string& text) {
        const HANDLE file = CreateNewFileIn(folder, name, 0);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        const BOOL wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
        return wrote;
    }

    HANDLE m_folder = INVALID_HANDLE_VALUE;
};

// What stands where a folder is wanted: only a folder of that very name is entered.
TEST_F(FolderHandlesTest, AFolderIsEnteredOnlyByItsOwnNameAndNeverThroughALink) {
    fs::create_directories(Native("elsewhere"));
    fs::create_directories(Native("Sub"));
    fs::create_directory_symlink(Native("elsewhere"), Native("link"));
    fs::create_directory_symlink(Native("elsewhere"), Native("LINKED"));
    Write("file", "x");
    struct Case {
        const char* name;
        BOOL create;
        DWORD error;  // 0: opened
    } cases[] = {
        {"Sub", FALSE, 0},
        {"sub", FALSE, ERROR_PATH_NOT_FOUND},
        {"link", FALSE, ERROR_DIRECTORY},
        {"link", TRUE, ERROR_DIRECTORY},
        {"linked", FALSE, ERROR_PATH_NOT_FOUND},
        {"file", TRUE, ERROR_DIRECTORY},
        {"..", FALSE, ERROR_INVALID_NAME},
        {".", FALSE, ERROR_INVALID_NAME},
        {"", TRUE, ERROR_INVALID_NAME},
        {"a/b", TRUE, ERROR_INVALID_NAME},
        {"a\\b", TRUE, ERROR_INVALID_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HANDLE folder = OpenFolderIn(m_folder, c.name, c.create);
        EXPECT_EQ(folder == INVALID_HANDLE_VALUE ? GetLastError() : 0u, c.error);
        if (folder != INVALID_HANDLE_VALUE)
            CloseHandle(folder);
    }
    EXPECT_FALSE(Exists("sub"));
    EXPECT_FALSE(Exists("a"));
    EXPECT_TRUE(fs::is_empty(Native("elsewhere")));
}

TEST_F(FolderHandlesTest, AMissingFolderIsMadeInItsOwnCaseBesideAnotherCase) {
    fs::create_directories(Native("Out"));
    const HANDLE made = OpenFolderIn(m_folder, "out", TRUE);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(MakeFileIn(made, "x.txt", "made"));
    CloseHandle(made);
    EXPECT_EQ(Read("out/x.txt"), "made");
    EXPECT_TRUE(fs::is_empty(Native("Out")));
}

// A folder held open keeps taking the files after its path was moved away
// and a link to another folder was put in its place.
TEST_F(FolderHandlesTest, TheFolderHeldIsTheOneMetWhateverBecomesOfItsPath) {
    fs::create_directories(Native("out/sub"));
    fs::create_directories(Native("elsewhere"));
    const HANDLE sub = OpenFolderIn(m_folder, "out", FALSE);
    ASSERT_NE(sub, INVALID_HANDLE_VALUE);
    fs::rename(Native("out"), Native("moved"));
    fs::create_directory_symlink(Native("elsewhere"), Native("out"));
    ASSERT_TRUE(MakeFileIn(sub, "x.txt", "inside"));
    CloseHandle(sub);
    EXPECT_EQ(Read("moved/x.txt"), "inside");
    EXPECT_TRUE(fs::is_empty(Native("elsewhere")));
}

// The entry itself is looked at: a link reports itself, a missing name and
// another case find nothing.
TEST_F(FolderHandlesTest, FactsAreThoseOfTheEntryOfThatName) {
    Write("File.txt", "12345");
    fs::create_symlink(Native("File.txt"), Native("link.txt"));
    BY_HANDLE_FILE_INFORMATION file{};
    ASSERT_TRUE(GetFileInformationIn(m_folder, "File.txt", &file));
    EXPECT_EQ(file.nFileSizeLow, 5u);
    EXPECT_EQ(file.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    struct stat facts;
    ASSERT_EQ(stat(Native("File.txt").c_str(), &facts), 0);
    EXPECT_EQ(file.nFileIndexLow, static_cast<DWORD>(facts.st_ino));
    BY_HANDLE_FILE_INFORMATION link{};
    ASSERT_TRUE(GetFileInformationIn(m_folder, "link.txt", &link));
    EXPECT_EQ(link.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_REPARSE_POINT));
    EXPECT_NE(link.nFileIndexLow, file.nFileIndexLow);
    EXPECT_FALSE(GetFileInformationIn(m_folder, "file.txt", &link));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// A new file is made only where no entry of its name is, a link included.
TEST_F(FolderHandlesTest, ANewFileNeverOpensWhatIsThere) {
    Write("there", "old");
    fs::create_symlink(Native("target"), Native("dangling"));
    for (const char* name : {"there", "dangling"}) {
        EXPECT_EQ(CreateNewFileIn(m_folder, name, 0), INVALID_HANDLE_VALUE) << name;
        EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS) << name;
    }
    EXPECT_FALSE(Exists("target"));
    EXPECT_EQ(Read("there"), "old");
}

// A rename replaces the entry of that name: a link itself, never what it
// leads to; folders and read-only files are refused as MoveFileExA refuses them.
TEST_F(FolderHandlesTest, ARenameReplacesTheEntryAndNotWhatALinkLeadsTo) {
    Write("kept", "kept");
    fs::create_symlink(Native("kept"), Native("link"));
    Write("new", "new");
    ASSERT_TRUE(MoveFileIn(m_folder, "new", m_folder, "link"));
    EXPECT_EQ(Read("kept"), "kept");
    EXPECT_FALSE(fs::is_symlink(Native("link")));
    EXPECT_EQ(Read("link"), "new");

    fs::create_directories(Native("folder"));
    Write("readonly", "ro");
    chmod(Native("readonly").c_str(), 0444);
    Write("more", "more");
    for (const char* target : {"folder", "readonly"}) {
        EXPECT_FALSE(MoveFileIn(m_folder, "more", m_folder, target)) << target;
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << target;
    }
    EXPECT_EQ(Read("more"), "more");
    EXPECT_TRUE(DeleteFileIn(m_folder, "more"));
    EXPECT_FALSE(Exists("more"));
    EXPECT_FALSE(DeleteFileIn(m_folder, "folder"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// The read-only flag and the removal of a folder act on the entry of that
// name: a link there is refused, and what it leads to keeps its mode.
TEST_F(FolderHandlesTest, TheReadOnlyFlagAndAFolderRemovalActOnTheEntryAndNeverThroughALink) {
    Write("file", "x");
    Write("kept", "kept");
    chmod(Native("kept").c_str(), 0644);
    fs::create_symlink(Native("kept"), Native("link"));
    fs::create_directories(Native("empty"));
    fs::create_directories(Native("full/inside"));
    fs::create_directory_symlink(Native("empty"), Native("folderlink"));
    struct stat facts {};
    ASSERT_TRUE(SetReadOnlyIn(m_folder, "file", TRUE));
    stat(Native("file").c_str(), &facts);
    EXPECT_EQ(facts.st_mode & 0222, 0u);
    ASSERT_TRUE(SetReadOnlyIn(m_folder, "file", FALSE));
    stat(Native("file").c_str(), &facts);
    EXPECT_NE(facts.st_mode & S_IWUSR, 0u);

    struct Case {
        const char* name;
        BOOL (*act)(HANDLE, LPCSTR);
        DWORD error;
    } cases[] = {
        {"link", [](HANDLE folder, LPCSTR name) { return SetReadOnlyIn(folder, name, TRUE); }, ERROR_ACCESS_DENIED},
        {"empty", [](HANDLE folder, LPCSTR name) { return SetReadOnlyIn(folder, name, TRUE); }, ERROR_ACCESS_DENIED},
        {"missing", [](HANDLE folder, LPCSTR name) { return SetReadOnlyIn(folder, name, TRUE); }, ERROR_FILE_NOT_FOUND},
        {"folderlink", RemoveFolderIn, ERROR_DIRECTORY},
        {"file", RemoveFolderIn, ERROR_DIRECTORY},
        {"full", RemoveFolderIn, ERROR_DIR_NOT_EMPTY},
        {"missing", RemoveFolderIn, ERROR_FILE_NOT_FOUND},
        {"../x", RemoveFolderIn, ERROR_INVALID_NAME},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.act(m_folder, c.name)) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    stat(Native("kept").c_str(), &facts);
    EXPECT_EQ(facts.st_mode & 0777, 0644u);
    EXPECT_TRUE(fs::is_symlink(Native("folderlink")));
    EXPECT_TRUE(fs::is_directory(Native("full/inside")));
    EXPECT_TRUE(RemoveFolderIn(m_folder, "empty"));
    EXPECT_FALSE(fs::exists(Native("empty")));
}

// An unnamed file is seen by no one until it is whole and named, and taking
// its name never replaces what is there, a link included.
TEST_F(FolderHandlesTest, AnUnnamedFileIsSeenOnlyOnceNamedAndNeverReplacesAnEntry) {
    Write("there", "old");
    fs::create_symlink(Native("target"), Native("dangling"));
    const HANDLE file = CreateUnnamedFileIn(m_folder, 0);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "new", 3, &written, nullptr));
    EXPECT_EQ(std::distance(fs::directory_iterator(Native()), fs::directory_iterator()), 2);
    for (const char* name : {"there", "dangling"}) {
        EXPECT_FALSE(NameFileIn(file, m_folder, name)) << name;
        EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS) << name;
    }
    EXPECT_FALSE(NameFileIn(file, m_folder, "../out"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    ASSERT_TRUE(NameFileIn(file, m_folder, "named"));
    CloseHandle(file);
    EXPECT_EQ(Read("named"), "new");
    EXPECT_EQ(Read("there"), "old");
    EXPECT_FALSE(Exists("target"));

    // Closed without a name, it leaves nothing.
    CloseHandle(CreateUnnamedFileIn(m_folder, 0));
    EXPECT_EQ(std::distance(fs::directory_iterator(Native()), fs::directory_iterator()), 3);
}

// A folder removed while held takes no new file; the path is then told to
// lead elsewhere, and so is a path whose folder was renamed and made again.
TEST_F(FolderHandlesTest, AFolderHeldIsToldWhenItsPathNoLongerLeadsToIt) {
    fs::create_directories(Native("out"));
    const HANDLE held = OpenFolder(Native("out").c_str());
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const fs::path working = fs::current_path();
    fs::current_path(Native());
    for (const char* path : {"out", "OUT", "./out"})
        EXPECT_TRUE(IsFolderAt(held, path)) << path;
    EXPECT_TRUE(IsFolderAt(held, Native("out").c_str()));
    EXPECT_TRUE(IsFolderAt(held, Home("OUT").c_str()));
    fs::rename(Native("out"), Native("moved"));
    fs::create_directories(Native("out"));
    EXPECT_FALSE(IsFolderAt(held, "out"));
    EXPECT_TRUE(IsFolderAt(held, "moved"));
    fs::current_path(working);
    EXPECT_FALSE(IsFolderAt(held, Native("out").c_str()));
    fs::remove(Native("out"));
    EXPECT_FALSE(IsFolderAt(held, Native("out").c_str()));
    fs::remove(Native("moved"));
    EXPECT_EQ(CreateUnnamedFileIn(held, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    CloseHandle(held);
}

TEST_F(FolderHandlesTest, OpenFolderFollowsThePathAsNamed) {
    fs::create_directories(Native("Real/inner"));
    fs::create_directory_symlink(Native("Real"), Native("alias"));
    Write("plain", "x");
    const HANDLE found = OpenFolder(Home("alias\\INNER").c_str());
    ASSERT_NE(found, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(MakeFileIn(found, "x", "x"));
    CloseHandle(found);
    EXPECT_TRUE(Exists("Real/inner/x"));
    EXPECT_EQ(OpenFolder(Native("plain").c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    EXPECT_EQ(OpenFolder(Native("missing").c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

}  // namespace
