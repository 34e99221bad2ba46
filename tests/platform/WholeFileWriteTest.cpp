// WriteWholeFileA on real folders: a file is replaced whole, or written in
// place where a replacement would lose something of it, and only temporaries
// that a killed writer plainly left over are removed.
#include "platform/Files.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <set>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class WholeFileWrite : public TempTreeTest {
protected:
    BOOL Write(const std::string& relative, const std::string& text) {
        return WriteWholeFileA(Native(relative).c_str(), text.data(), static_cast<DWORD>(text.size()), "T");
    }

    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_root))
            names.insert(entry.path().filename().string());
        return names;
    }
};

// A file of two names stays one file: both names see the new text.
TEST_F(WholeFileWrite, AFileOfTwoNamesIsWrittenInPlace) {
    std::ofstream(Native("a.ini")) << "old text, longer than the new";
    fs::create_hard_link(Native("a.ini"), Native("b.ini"));
    ASSERT_TRUE(Write("a.ini", "new"));
    EXPECT_EQ(Read(Native("b.ini")), "new");
    EXPECT_EQ(fs::hard_link_count(Native("a.ini")), 2u);
}

// A folder where no new file can be made: the writable file in it is written in place.
TEST_F(WholeFileWrite, AFileInAFolderThatTakesNoNewFileIsWrittenInPlace) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root makes files in any folder";
    fs::create_directory(Native("locked"));
    std::ofstream(Native("locked/a.ini")) << "old";
    fs::permissions(Native("locked"), fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_TRUE(Write("locked/a.ini", "new"));
    EXPECT_EQ(Read(Native("locked/a.ini")), "new");
    EXPECT_FALSE(Write("locked/b.ini", "new"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// What is no file for text is refused and left as it was.
TEST_F(WholeFileWrite, AFolderIsRefused) {
    fs::create_directory(Native("folder.ini"));
    fs::create_symlink("folder.ini", Native("link.ini"));
    for (const char* name : {"folder.ini", "link.ini", "folder.ini/"}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(Write(name, "new")) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << name;
    }
    EXPECT_TRUE(fs::is_directory(Native("folder.ini")));
    EXPECT_EQ(Names(), (std::set<std::string>{"folder.ini", "link.ini"}));
}

// A link that leads to itself ends.
TEST_F(WholeFileWrite, ALinkLoopEnds) {
    fs::create_symlink("b.ini", Native("a.ini"));
    fs::create_symlink("a.ini", Native("b.ini"));
    EXPECT_FALSE(Write("a.ini", "new"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANT_RESOLVE_FILENAME));
}

// Only a temporary of ours (by its name and owner, a plain file of one
// name) whose process is gone and that has not changed for a minute goes.
TEST_F(WholeFileWrite, OnlyPlainlyLeftOverTemporariesAreRemoved) {
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    auto make = [&](const std::string& name, bool backdate = true) {
        std::ofstream(Native(name)) << "left";
        if (backdate)
            fs::last_write_time(Native(name), old);
    };
    // A process number that no process has: past the largest the system gives.
    const std::string gone = "4194305";
    make(".T" + gone + "-0.tmp");
    make(".T" + gone + "-12.tmp");
    make(".T" + gone + "-1.tmp", false);                    // changed just now
    make(".T" + std::to_string(getppid()) + "-0.tmp");      // its process runs
    make(".T" + gone + "-x.tmp");                           // not a name of ours
    make(".U" + gone + "-0.tmp");                           // another prefix
    make("T" + gone + "-0.tmp");
    make(".T" + gone + "-2.tmp");
    fs::create_hard_link(Native(".T" + gone + "-2.tmp"), Native("kept"));  // two names
    fs::create_symlink("kept", Native(".T" + gone + "-3.tmp"));           // a link
    std::set<std::string> kept = {".T" + gone + "-1.tmp", ".T" + std::to_string(getppid()) + "-0.tmp",
                                        ".T" + gone + "-x.tmp", ".U" + gone + "-0.tmp", "T" + gone + "-0.tmp",
                                        ".T" + gone + "-2.tmp", "kept", ".T" + gone + "-3.tmp", "a.ini"};
    if (geteuid() == 0) {  // another user's
        make(".T" + gone + "-4.tmp");
        ASSERT_EQ(chown(Native(".T" + gone + "-4.tmp").c_str(), 65534, 65534), 0);
        fs::last_write_time(Native(".T" + gone + "-4.tmp"), old);
        kept.insert(".T" + gone + "-4.tmp");
    }
    ASSERT_TRUE(Write("a.ini", "new"));
    EXPECT_EQ(Names(), kept);
    EXPECT_EQ(Read(Native("a.ini")), "new");
}

}  // namespace
