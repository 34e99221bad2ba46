#include "tools/System.h"

#include "../support/TempFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Text(const CString& text) { return std::string(static_cast<LPCSTR>(text), text.GetLength()); }

std::vector<std::string> Items(const CStringList& list) {
    std::vector<std::string> items;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) items.push_back(Text(list.GetNext(position)));
    return items;
}

std::vector<std::string> Items(const CStringArray& array) {
    std::vector<std::string> items;
    for (int index = 0; index < array.GetSize(); ++index) items.push_back(Text(array[index]));
    return items;
}

using Names = std::vector<std::string>;

TEST(SystemWildcards, MatcherCases) {
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"a.TXT", "*.txt", true},   {"a.txt.bak", "*.txt", false}, {"readme", "*.*", true},
        {"abc", "a?c", true},       {"abc", "a*", true},           {"ac", "a?c", false},
        {"anything", "*", true},    {"", "*", true},               {"", "?", true},
        {"abc", "", false},         {"", "", false},               {"ABC", "abc", true},
        {"abd", "abc", false},      {"setup.exe", "SET*.EXE", true}, {"abcxcd", "a*cd", true},
        {"test1.cpp", "test*", true}, {"mytest.cpp", "test*", false},
        // No backtracking: the literal after '*' is taken at its first occurrence.
        {"abxbc", "*b?", false},    {"abxbc", "*bc", true},
        // '?' takes a whole character, however many bytes it has.
        {"caf\xC3\xA9.txt", "caf?.txt", true}, {"CAF\xC3\x89.TXT", "caf?.txt", true},
        {"\xC3\xA9" "a", "?a", true},      {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "??.txt", true},
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "?.txt", false}, {"\xC3\xA9t\xC3\xA9", "\xC3\x89?\xC3\x89", true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(item.name) + " ~ " + item.pattern);
        EXPECT_EQ(CSystem::DoesFileMatchWildCard(item.name, item.pattern), item.matches);
    }
}

TEST(SystemWildcards, PatternListsMatchAtAnyEntry) {
    EXPECT_TRUE(CSystem::DoesFileMatchWildCardString("x.log", "*.txt;*.log"));
    EXPECT_FALSE(CSystem::DoesFileMatchWildCardString("x.bin", "*.txt;*.log"));
    EXPECT_FALSE(CSystem::DoesFileMatchWildCardString("x.bin", ""));
    CStringList empty;
    EXPECT_FALSE(CSystem::DoesFileMatchWildCardStringList("x", empty));
}

// A small tree: root/{b.txt, a.log, c.txt, sub/{d.txt, deeper/e.txt}, empty/}.
class SystemFileListsTest : public TempTreeTest {
protected:
    void SetUp() override {
        TempTreeTest::SetUp();
        MakeFile("root/b.txt");
        MakeFile("root/a.log");
        MakeFile("root/c.txt");
        MakeFile("root/sub/d.txt");
        MakeFile("root/sub/deeper/e.txt");
        MakeFolder("root/empty");
    }
};

TEST_F(SystemFileListsTest, PatternsInOrderBareOrWithFolders) {
    CStringList out;
    ASSERT_TRUE(CSystem::GetFileList(Home("root").c_str(), out, CStringEx("*.txt;*.log"), 0, 0, false));
    EXPECT_EQ(Items(out), (Names{"b.txt", "c.txt", "a.log"}));
    CStringList deep;
    ASSERT_TRUE(CSystem::GetFileList(Home("root").c_str(), deep, CStringEx("*.txt"), 0, 0, true));
    EXPECT_EQ(Items(deep), (Names{Home("root/b.txt"), Home("root/c.txt"), Home("root/sub/d.txt"),
                                  Home("root/sub/deeper/e.txt")}));
    // The output is appended to.
    ASSERT_TRUE(CSystem::GetFileList(Home("root").c_str(), out, CStringEx("*.log"), 0, 0, false));
    EXPECT_EQ(out.GetCount(), 4);
}

TEST_F(SystemFileListsTest, MissingAndEmptyFolders) {
    CStringList out;
    out.AddTail("kept");
    EXPECT_FALSE(CSystem::GetFileList(Home("missing").c_str(), out, CStringEx("*.*"), 0, 0, false));
    EXPECT_FALSE(CSystem::GetFileList(Home("missing").c_str(), out, CStringEx("*.*"), 0, 0, true));
    EXPECT_EQ(Items(out), (Names{"kept"}));
    EXPECT_TRUE(CSystem::GetFileList(Home("root/empty").c_str(), out, CStringEx("*.*"), 0, 0, true));
    EXPECT_EQ(Items(out), (Names{"kept"}));
}

TEST_F(SystemFileListsTest, AttributeFilters) {
    const struct {
        DWORD wanted;
        DWORD mask;
        Names names;
    } cases[] = {
        {0, 0, {"a.log", "b.txt", "c.txt", "empty", "sub"}},
        {FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY, {"empty", "sub"}},
        {0, FILE_ATTRIBUTE_DIRECTORY, {"a.log", "b.txt", "c.txt"}},
        {0xFFFFFFEF, FILE_ATTRIBUTE_DIRECTORY, {"a.log", "b.txt", "c.txt"}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::to_string(item.wanted) + "/" + std::to_string(item.mask));
        CStringList out;
        ASSERT_TRUE(CSystem::GetFileListForFolder(Home("root").c_str(), out, CStringEx("*.*"), item.wanted,
                                                  item.mask, false));
        EXPECT_EQ(Items(out), item.names);
    }
    CStringList folders;
    ASSERT_TRUE(CSystem::GetFileListForFolder(Home("root").c_str(), folders, CStringEx("*.*"), 0x10, 0x10, true));
    EXPECT_EQ(Items(folders), (Names{Home("root/empty"), Home("root/sub")}));
}

TEST_F(SystemFileListsTest, EntryMatchingTwoPatterns) {
    MakeFile("lib/x.dll");
    MakeFile("lib/y.txt");
    CStringList twice;
    ASSERT_TRUE(CSystem::GetFileListForFolder(Home("lib").c_str(), twice, CStringEx("*.dll;*.*"), 0, 0, false));
    EXPECT_EQ(Items(twice), (Names{"x.dll", "x.dll", "y.txt"}));
    CStringList once;
    ASSERT_TRUE(CSystem::EnumFilesInFolder(Home("lib").c_str(), "", once, "*.dll;*.*", "", 0, 0, false, false));
    EXPECT_EQ(Items(once), (Names{"x.dll", "y.txt"}));
    CStringArray array;
    ASSERT_TRUE(CSystem::EnumFilesInFolder(Home("lib").c_str(), "", array, "*.DLL;*.*", "", 0, 0, true, false));
    EXPECT_EQ(Items(array), (Names{Home("lib/x.dll"), Home("lib/y.txt")}));
}

TEST_F(SystemFileListsTest, AnExclusionMatchesWhatTheSamePatternLists) {
    MakeFile("menu/caf\xC3\xA9.txt");
    MakeFile("menu/tea.txt");
    CStringList listed;
    ASSERT_TRUE(CSystem::EnumFilesInFolder(Home("menu").c_str(), "", listed, "caf?.txt", "", 0, 0, false, false));
    EXPECT_EQ(Items(listed), (Names{"caf\xC3\xA9.txt"}));
    CStringList kept;
    ASSERT_TRUE(CSystem::EnumFilesInFolder(Home("menu").c_str(), "", kept, "*.txt", "caf?.txt", 0, 0, false, false));
    EXPECT_EQ(Items(kept), (Names{"tea.txt"}));
}

TEST_F(SystemFileListsTest, ExtendedListsWithExclusionsAndRelativeNames) {
    MakeFile("src/app/x.cpp");
    MakeFile("src/app/test1.cpp");
    MakeFile("src/app/sub/y.cpp");
    MakeFile("src/app/sub/notes.txt");
    CStringList out;
    ASSERT_TRUE(CSystem::GetFileListEx(Home("src").c_str(), "app", out, "*.cpp", "test*", 0, 0x10, true, false, true));
    EXPECT_EQ(Items(out), (Names{"app\\x.cpp", "app\\sub\\y.cpp"}));
    CStringArray full;
    ASSERT_TRUE(
        CSystem::GetFileListEx(Home("src").c_str(), "app", full, "*.cpp", "test*;y*", 0, 0x10, true, true, true));
    EXPECT_EQ(Items(full), (Names{Home("src/app/x.cpp")}));
    CStringList bare;
    ASSERT_TRUE(CSystem::GetFileListEx(Home("src").c_str(), "app", bare, "*.*", "", 0, 0, false, false, false));
    EXPECT_EQ(Items(bare), (Names{"sub", "test1.cpp", "x.cpp"}));
    EXPECT_FALSE(CSystem::GetFileListEx(Home("src").c_str(), "none", bare, "*.*", "", 0, 0, true, false, false));
}

TEST_F(SystemFileListsTest, SymbolicLinksAreListedAsFilesAndNeverFollowed) {
    MakeFile("outside/secret.txt");
    std::filesystem::create_directory_symlink(Native("outside"), Native("root/sub/link"));
    std::filesystem::create_directory_symlink(Native("root"), Native("root/sub/loop"));
    CStringList out;
    ASSERT_TRUE(CSystem::GetFileList(Home("root").c_str(), out, CStringEx("*.*"), 0, FILE_ATTRIBUTE_DIRECTORY, true));
    EXPECT_EQ(Items(out), (Names{Home("root/a.log"), Home("root/b.txt"), Home("root/c.txt"),
                                 Home("root/sub/d.txt"), Home("root/sub/link"), Home("root/sub/loop"),
                                 Home("root/sub/deeper/e.txt")}));
    CStringList extended;
    ASSERT_TRUE(CSystem::GetFileListEx(Home("root").c_str(), "", extended, "*.txt", "", 0, 0, true, false, true));
    for (const std::string& name : Items(extended)) EXPECT_EQ(name.find("secret"), std::string::npos) << name;
    EXPECT_EQ(extended.GetCount(), 4);
}

TEST_F(SystemFileListsTest, RecursiveRootIsTestedWhereItIsListed) {
    // "bin" exists along the search path but not in the current folder.
    MakeFile("pathdir/bin/tool");
    MakeFolder("cwd");
    const std::filesystem::path previousFolder = std::filesystem::current_path();
    const std::string previousPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::filesystem::current_path(Native("cwd"));
    setenv("PATH", Native("pathdir").c_str(), 1);
    CStringList out;
    EXPECT_TRUE(CSystem::DoesFileExist("bin"));
    EXPECT_FALSE(CSystem::GetFileList("bin", out, CStringEx("*.*"), 0, 0, true));
    EXPECT_FALSE(CSystem::GetFileListEx("", "bin", out, "*.*", "", 0, 0, true, false, true));
    EXPECT_TRUE(out.IsEmpty());
    setenv("PATH", previousPath.c_str(), 1);
    std::filesystem::current_path(previousFolder);
}

TEST_F(SystemFileListsTest, EntryChosenByItsTime) {
    const struct {
        const char* name;
        time_t written;
    } files[] = {{"times/b.dat", 2000}, {"times/a.dat", 3000}, {"times/c.dat", 1000}, {"times/d.dat", 3000},
                 {"times/x.txt", 9000}};
    for (const auto& file : files) {
        MakeFile(file.name);
        const timespec stamps[2] = {{file.written, 0}, {file.written, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, Native(file.name).c_str(), stamps, 0), 0);
    }
    const struct {
        const char* pattern;
        int flags;
        bool found;
        const char* name;
    } cases[] = {
        {"*.dat", 0x4 | 0x8, true, "a.dat"},   // ties keep the first listed
        {"*.dat", 0x4 | 0x10, true, "c.dat"},
        {"*.dat;*.txt", 0x2 | 0x8, true, "x.txt"},
        {"*.dat", 0x4, false, ""},             // no choice made
        {"*.none", 0x4 | 0x8, false, ""},      // nothing to choose from
        {"*.dat", 0x8, false, ""},             // no time chosen
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(item.pattern) + " " + std::to_string(item.flags));
        WIN32_FIND_DATA data;
        EXPECT_EQ(CSystem::GetSpecificFileInFolder(Home("times").c_str(), &data, item.pattern, item.flags),
                  item.found);
        if (item.found) {
            EXPECT_STREQ(data.cFileName, item.name);
        }
    }
    WIN32_FIND_DATA data;
    EXPECT_FALSE(CSystem::GetSpecificFileInFolder(Home("missing").c_str(), &data, "*.*", 0x4 | 0x8));
}

}  // namespace
