#include "tools/PathEx.h"
#include "tools/VNPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string Text(const CString& text) { return std::string(static_cast<const char*>(text), text.GetLength()); }

std::vector<std::string> Items(const CStringArray& array) {
    std::vector<std::string> items;
    for (int index = 0; index < array.GetSize(); ++index) items.push_back(Text(array[index]));
    return items;
}

std::vector<std::string> Items(const CStringList& list) {
    std::vector<std::string> items;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) items.push_back(Text(list.GetNext(position)));
    return items;
}

struct JoinCase {
    const char* path;
    const char* unit;
    const char* joined;
};

TEST(VNPathJoin, BackslashJoinKeepsExactlyOneSeparator) {
    const JoinCase cases[] = {
        {"C:\\dir", "file", "C:\\dir\\file"},
        {"C:\\dir\\", "file", "C:\\dir\\file"},
        {"C:\\dir", "\\file", "C:\\dir\\file"},
        {"C:\\dir\\", "\\file", "C:\\dir\\file"},
        {"", "file", "file"},
        {"", "\\file", "\\file"},
        {"C:\\dir", "", "C:\\dir"},
        // Only one separator is looked at on each side.
        {"C:\\dir\\\\", "\\\\x", "C:\\dir\\\\\\x"},
        // The slash is no separator here.
        {"a/", "b", "a/\\b"},
    };
    for (const JoinCase& item : cases) {
        SCOPED_TRACE(std::string(item.path) + " ^ " + item.unit);
        const CVNPath path(item.path);
        EXPECT_EQ(Text(path ^ item.unit), item.joined);
        EXPECT_EQ(Text(path ^ CString(item.unit)), item.joined);
        EXPECT_EQ(Text(path ^ CVNPath(item.unit)), item.joined);
        EXPECT_EQ(Text(path / item.unit), item.joined);
        EXPECT_EQ(Text(path / CString(item.unit)), item.joined);
        EXPECT_EQ(Text(path / CVNPath(item.unit)), item.joined);
        EXPECT_EQ(Text(path), item.path);
        CVNPath changed(item.path);
        EXPECT_EQ(Text(changed ^= CVNPath(item.unit)), item.joined);
        EXPECT_EQ(Text(changed), item.joined);
    }
}

TEST(VNPathJoin, SlashJoinUsesTheSlash) {
    const JoinCase cases[] = {
        {"a", "b", "a/b"},
        {"a/", "/b", "a/b"},
        {"a\\", "b", "a\\/b"},
        {"", "/b", "/b"},
    };
    for (const JoinCase& item : cases) {
        SCOPED_TRACE(std::string(item.path) + " % " + item.unit);
        const CVNPath path(item.path);
        EXPECT_EQ(Text(path % item.unit), item.joined);
        EXPECT_EQ(Text(path % CString(item.unit)), item.joined);
        EXPECT_EQ(Text(path % CVNPath(item.unit)), item.joined);
        CVNPath changed(item.path);
        changed %= CVNPath(item.unit);
        EXPECT_EQ(Text(changed), item.joined);
        CVNPath appended(item.path);
        appended.AppendUnit(CVNPath(item.unit), '/');
        EXPECT_EQ(Text(appended), item.joined);
    }
}

TEST(VNPathJoin, PathJoinedWithItself) {
    CVNPath path("a\\");
    const CVNPath& same = path; // the compiler flags a literal self-join
    path ^= same;
    EXPECT_EQ(Text(path), "a\\a\\");
}

TEST(VNPathJoin, PathExOperandsAndResultsConvert) {
    const CPathEx folder("C:\\dir");
    const CPathEx joined = folder ^ CPathEx("file");
    EXPECT_EQ(Text(joined), "C:\\dir\\file");
    const CStringEx unit("x");
    EXPECT_EQ(Text(folder / unit), "C:\\dir\\x");
}

struct PartsCase {
    const char* path;
    const char* file;
    const char* fileWithoutExtension;
    const char* extension;
    const char* folder;
    const char* folderWithoutDrive;
    const char* drive;
};

TEST(VNPathParts, FileExtensionFolderAndDrive) {
    const PartsCase cases[] = {
        {"C:\\dir\\file", "file", "file", "", "C:\\dir", "dir", "C:\\"},
        {"C:\\a.b\\c", "c", "c", "", "C:\\a.b", "a.b", "C:\\"},
        {"C:\\x\\f.tar.gz", "f.tar.gz", "f.tar", "gz", "C:\\x", "x", "C:\\"},
        {"C:\\x\\.profile", ".profile", "", "profile", "C:\\x", "x", "C:\\"},
        {"file.", "file.", "file.", "", "", "", ""},
        {"file", "file", "file", "", "", "", ""},
        {"C:\\file", "file", "file", "", "C:", "", "C:\\"},
        {"C:\\", "", "", "", "C:", "", "C:\\"},
        {"C:", "C:", "C:", "", "", "", "C:\\"},
        {"C:\\a\\b\\c.d", "c.d", "c", "d", "C:\\a\\b", "a\\b", "C:\\"},
        {"dir\\sub\\f.txt", "f.txt", "f", "txt", "dir\\sub", "dir\\sub", ""},
        {"\\\\srv\\share\\f.txt", "f.txt", "f", "txt", "\\\\srv\\share", "\\srv\\share", "\\"},
        {"C:x\\y", "y", "y", "", "C:x", "C:x", ""},
        // Slashes separate nothing.
        {"C:/x/f.txt", "C:/x/f.txt", "C:/x/f", "txt", "", "", ""},
    };
    for (const PartsCase& item : cases) {
        SCOPED_TRACE(item.path);
        const CVNPath path(item.path);
        EXPECT_EQ(Text(path.GetFile(false)), item.file);
        EXPECT_EQ(Text(path.GetFile(true)), item.fileWithoutExtension);
        EXPECT_EQ(Text(path.GetExtension()), item.extension);
        EXPECT_EQ(Text(path.GetPath(false)), item.folder);
        EXPECT_EQ(Text(path.GetPath(true)), item.folderWithoutDrive);
        EXPECT_EQ(Text(path.GetDrive()), item.drive);
        EXPECT_EQ(Text(path), item.path);
    }
}

struct UnitsCase {
    const char* path;
    char separator;
    std::vector<std::string> units;
};

TEST(VNPathUnits, SplitRules) {
    const UnitsCase cases[] = {
        {"\\\\srv\\share\\", '\\', {"srv", "share", ""}},
        {"\\\\srv", '\\', {"srv"}},
        {"C:\\dir\\", '\\', {"C:", "dir"}},
        {"C:\\dir\\\\", '\\', {"C:", "dir", ""}},
        {"a\\\\b", '\\', {"a", "", "b"}},
        {"\\a\\", '\\', {"a"}},
        {"rel", '\\', {"rel"}},
        // The backslash is dropped at the ends, whatever the separator.
        {"\\a/b\\c\\", '/', {"a", "b\\c"}},
        {"/a/", '/', {"", "a", ""}},
    };
    for (const UnitsCase& item : cases) {
        SCOPED_TRACE(item.path);
        const CVNPath path(item.path);
        CStringArray array;
        array.Add("old");
        EXPECT_EQ(path.GetUnits(array, item.separator), static_cast<int>(item.units.size()));
        EXPECT_EQ(Items(array), item.units);
        CStringList list;
        list.AddTail("old");
        EXPECT_EQ(path.GetUnits(list, item.separator), static_cast<int>(item.units.size()));
        EXPECT_EQ(Items(list), item.units);
    }
}

TEST(VNPathUnits, NothingToSplitLeavesTheTarget) {
    for (const char* text : {"", "\\", "\\\\"}) {
        SCOPED_TRACE(text);
        CStringArray array;
        array.Add("old");
        EXPECT_EQ(CVNPath(text).GetUnits(array, '\\'), 0);
        EXPECT_EQ(Items(array), std::vector<std::string>{"old"});
    }
}

TEST(VNPathUnits, ConstructorsJoinWithBackslashes) {
    CStringList list;
    list.AddTail("C:");
    list.AddTail("dir");
    list.AddTail("f");
    EXPECT_EQ(Text(CVNPath(list)), "C:\\dir\\f");
    CStringArray array;
    array.Add("a");
    array.Add("");
    EXPECT_EQ(Text(CVNPath(array)), "a\\");
    EXPECT_EQ(Text(CVNPath(CStringArray())), "");
}

TEST(VNPathConstruction, TextsOfTheStringConstructors) {
    EXPECT_EQ(Text(CVNPath('\\', 3)), "\\\\\\");
    EXPECT_EQ(Text(CVNPath("C:\\dir", 2)), "C:");
    EXPECT_EQ(Text(CVNPath(reinterpret_cast<const unsigned char*>("C:\\x"))), "C:\\x");
    EXPECT_EQ(Text(CVNPath(u"C:\\\u00e9")), "C:\\\xc3\xa9");
    EXPECT_EQ(Text(CPathEx(u"x")), "x");
    EXPECT_EQ(Text(CPathEx(CStringEx("y"))), "y");
    CPathEx copy;
    copy = CPathEx("z");
    EXPECT_EQ(Text(CPathEx(copy)), "z");
    CStringEx* owned = new CPathEx("p");
    delete owned;  // destroyed through the string base
}

struct EditCase {
    const char* path;
    std::function<CVNPath(CVNPath&)> edit;
    const char* edited;
};

void ExpectEdits(const std::vector<EditCase>& cases) {
    for (const EditCase& item : cases) {
        SCOPED_TRACE(item.path);
        CVNPath path(item.path);
        const CVNPath returned = item.edit(path);
        EXPECT_EQ(Text(path), item.edited);
        EXPECT_EQ(Text(returned), item.edited);
    }
}

TEST(VNPathEdit, SlashesQuotesAndPeriods) {
    ExpectEdits({
        {"C:\\d", [](CVNPath& p) { return p.AddLastSlash(false); }, "C:\\d\\"},
        {"C:\\d\\", [](CVNPath& p) { return p.AddLastSlash(false); }, "C:\\d\\"},
        {"", [](CVNPath& p) { return p.AddLastSlash(false); }, "\\"},
        {"a\\", [](CVNPath& p) { return p.AddLastSlash(true); }, "a\\/"},
        {"a\\\\", [](CVNPath& p) { return p.RemoveLastSlash(false); }, "a\\"},
        {"a\\", [](CVNPath& p) { return p.RemoveLastSlash(true); }, "a\\"},
        {"a/", [](CVNPath& p) { return p.RemoveLastSlash(true); }, "a"},
        {"a", [](CVNPath& p) { return p.AddFirstSlash(false); }, "\\a"},
        {"\\a", [](CVNPath& p) { return p.AddFirstSlash(false); }, "\\a"},
        {"a", [](CVNPath& p) { return p.AddFirstSlash(true); }, "/a"},
        {"\\\\a", [](CVNPath& p) { return p.RemoveFirstSlash(false); }, "\\a"},
        {"/a", [](CVNPath& p) { return p.RemoveFirstSlash(true); }, "a"},
        {"a b", [](CVNPath& p) { return p.AddQuote(); }, "\"a b\""},
        {"\"a b", [](CVNPath& p) { return p.AddQuote(); }, "\"a b\""},
        {"\"a\"", [](CVNPath& p) { return p.AddQuote(); }, "\"a\""},
        {"\"\"x\"\"", [](CVNPath& p) { return p.RemoveQuote(); }, "\"x\""},
        {"x\"", [](CVNPath& p) { return p.RemoveQuote(); }, "x"},
        {"..\\x", [](CVNPath& p) { return p.RemoveLeadingPeriod(); }, ".\\x"},
        {"x.", [](CVNPath& p) { return p.RemoveLeadingPeriod(); }, "x."},
    });
}

TEST(VNPathEdit, ReplaceExtensionAndFile) {
    ExpectEdits({
        {"C:\\d\\f.doc", [](CVNPath& p) { return p.ReplaceExtension("txt"); }, "C:\\d\\f.txt"},
        {"f", [](CVNPath& p) { return p.ReplaceExtension("txt"); }, "f.txt"},
        {"C:\\d.x\\f", [](CVNPath& p) { return p.ReplaceExtension("txt"); }, "C:\\d.x\\f.txt"},
        {"C:\\f.tar.gz", [](CVNPath& p) { return p.ReplaceExtension("bz2"); }, "C:\\f.tar.bz2"},
        {"C:\\d\\f", [](CVNPath& p) { return p.ReplaceFile("g"); }, "C:\\d\\g"},
        {"C:\\f", [](CVNPath& p) { return p.ReplaceFile("g"); }, "C:\\g"},
        {"f", [](CVNPath& p) { return p.ReplaceFile("g"); }, "g"},
        {"C:\\d\\", [](CVNPath& p) { return p.ReplaceFile("g"); }, "C:\\d\\g"},
    });
}

TEST(VNPathEdit, MakeValidPathUnit) {
    ExpectEdits({
        {"a/b:c", [](CVNPath& p) { return p.MakeValidPathUnit('_'); }, "a_b_c"},
        {"/\\<>:?*|\"x", [](CVNPath& p) { return p.MakeValidPathUnit('-'); }, "---------x"},
        {"a/b:c", [](CVNPath& p) { return p.MakeValidPathUnit('*'); }, "a/b:c"},
        {"a/b:c", [](CVNPath& p) { return p.MakeValidPathUnit('\\'); }, "a/b:c"},
        {"a/b:c", [](CVNPath& p) { return p.MakeValidPathUnit('\0'); }, "a/b:c"},
    });
}

TEST(VNPathEdit, RemoveBoundingSpaceAndTrailingPeriods) {
    ExpectEdits({
        {" C:\\ a b \\\tc\t", [](CVNPath& p) { return p.RemoveBoundingSpace(); }, "C:\\a b\\c"},
        {"\\\\ srv \\ s ", [](CVNPath& p) { return p.RemoveBoundingSpace(); }, "\\\\srv\\s"},
        {"\\\\srv\\s\\", [](CVNPath& p) { return p.RemoveBoundingSpace(); }, "\\\\srv\\s\\"},
        {"\\ a \\", [](CVNPath& p) { return p.RemoveBoundingSpace(); }, "a"},
        {"", [](CVNPath& p) { return p.RemoveBoundingSpace(); }, ""},
        {"C:\\a.\\b..\\c", [](CVNPath& p) { return p.RemoveTrailingPeriods(); }, "C:\\a\\b\\c"},
        {"x\\..\\y.", [](CVNPath& p) { return p.RemoveTrailingPeriods(); }, "x\\\\y"},
        {"\\\\srv.\\s.", [](CVNPath& p) { return p.RemoveTrailingPeriods(); }, "\\\\srv\\s"},
        {"\\a.b.\\", [](CVNPath& p) { return p.RemoveTrailingPeriods(); }, "a.b"},
    });
}

TEST(VNPathEdit, Canonicalize) {
    ExpectEdits({
        {"C:\\a\\.\\b\\..\\c\\", [](CVNPath& p) { return p.Canonicalize(); }, "C:\\a\\c\\"},
        {"C:\\a\\.\\b", [](CVNPath& p) { return p.Canonicalize(); }, "C:\\a\\b"},
        {".\\a", [](CVNPath& p) { return p.Canonicalize(); }, ".\\a"},
        {".\\.\\a\\.", [](CVNPath& p) { return p.Canonicalize(); }, ".\\a"},
        {"..\\x", [](CVNPath& p) { return p.Canonicalize(); }, "..\\x"},
        {"\\\\srv\\s\\..\\t", [](CVNPath& p) { return p.Canonicalize(); }, "\\\\srv\\t"},
        {"\\\\srv\\s\\", [](CVNPath& p) { return p.Canonicalize(); }, "\\\\srv\\s\\"},
        {"a\\..", [](CVNPath& p) { return p.Canonicalize(); }, ""},
        {"C:\\a\\..\\", [](CVNPath& p) { return p.Canonicalize(); }, "C:\\"},
        {"\\a\\.\\b", [](CVNPath& p) { return p.Canonicalize(); }, "a\\b"},
        {"", [](CVNPath& p) { return p.Canonicalize(); }, ""},
        // Exact comparisons: neither case nor blanks are folded.
        {"C:\\a\\.. \\b", [](CVNPath& p) { return p.Canonicalize(); }, "C:\\a\\.. \\b"},
        // '..' never climbs above the drive and stacks on an earlier '..'.
        {"C:\\..\\x", [](CVNPath& p) { return p.Canonicalize(); }, "C:\\x"},
        {"..\\a\\..\\..\\b", [](CVNPath& p) { return p.Canonicalize(); }, "..\\..\\b"},
    });
}

struct SyntaxCase {
    const char* path;
    bool unc;
    bool absolute;
    bool validDrive;
    bool root;
    bool validSyntax;
};

TEST(VNPathTests, SyntaxOfPaths) {
    const SyntaxCase cases[] = {
        {"C:", false, true, true, true, true},
        {"C:\\", false, true, true, true, true},
        {"z:\\", false, true, true, true, true},
        {"C:\\a", false, true, true, false, true},
        {"C:\\a\\\\b\\", false, true, true, false, true},
        {"C:x", false, false, false, false, false},
        {"C:/x", false, false, false, false, false},
        {"1:\\x", false, true, false, false, false},
        {"\\\\srv\\share", true, true, true, false, true},
        {"\\\\", true, true, true, false, true},
        {"\\\\srv\\sh:are", true, true, true, false, false},
        {"dir\\file.txt", false, false, false, false, true},
        {"\\x", false, false, false, false, true},
        {"", false, false, false, false, true},
        {"C:\\a\\b?c", false, true, true, false, false},
        {"C:\\a/b", false, true, true, false, false},
    };
    for (const SyntaxCase& item : cases) {
        SCOPED_TRACE(item.path);
        const CVNPath path(item.path);
        EXPECT_EQ(path.IsUNC(), item.unc);
        EXPECT_EQ(path.IsAbsPath(), item.absolute);
        EXPECT_EQ(path.IsValidDriveUnit(), item.validDrive);
        EXPECT_EQ(path.IsRoot(), item.root);
        EXPECT_EQ(path.IsValidPathSyntax(), item.validSyntax);
    }
}

TEST(VNPathTests, ValidPathUnitRejectsExactlyTheNineCharacters) {
    const std::string invalid = "/\\<>:?*|\"";
    EXPECT_TRUE(CVNPath("").IsValidPathUnit());
    for (int ch = 1; ch < 256; ++ch) {
        const char text[] = {static_cast<char>(ch), '\0'};
        SCOPED_TRACE(ch);
        EXPECT_EQ(CVNPath(text).IsValidPathUnit(), invalid.find(static_cast<char>(ch)) == std::string::npos);
    }
}

struct ExtensionCase {
    const char* path;
    const char* list;
    bool matches;
};

TEST(VNPathTests, IsExtension) {
    const ExtensionCase cases[] = {
        {"x.dll", "exe;.DLL", true},
        {"x.EXE", "exe;.DLL", true},
        {"x.ocx", "exe;.DLL", false},
        {"x", "exe;", true},
        {"x.exe", "exe;", true},
        {"x.txt", "exe;", false},
        {"x", "", false},
        {"x.txt", ".", true},
        {"x", "exe;.", true},
        {"x.txt", " txt", false},
        {"a.b\\c", "b", false},
        {"x.tar.gz", "tar.gz", false},
        {"x.\xc3\x84" "BC", "\xc3\xa4" "bc", true},
    };
    for (const ExtensionCase& item : cases) {
        SCOPED_TRACE(std::string(item.path) + " in " + item.list);
        EXPECT_EQ(CVNPath(item.path).IsExtension(item.list), item.matches);
    }
    EXPECT_TRUE(CVNPath("C:\\run.BAT").IsBatchFile());
    EXPECT_FALSE(CVNPath("C:\\run.cmd").IsBatchFile());
    EXPECT_FALSE(CVNPath("C:\\bat").IsBatchFile());
}

// A real folder with mixed-case names, named in the home form.
class VNPathLongPath : public testing::Test {
protected:
    void SetUp() override {
        const char* temp = std::getenv("TMPDIR");
        std::string pattern = std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp") + "/vnpathXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = std::filesystem::canonical(pattern);
        std::filesystem::create_directory(m_folder / "Sub Folder");
        std::ofstream(m_folder / "Sub Folder" / "Long File.Txt") << "x";
        std::string home = "C:" + m_folder.string();
        for (char& ch : home) {
            if (ch == '/') ch = '\\';
        }
        m_home = home.c_str();
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
    CVNPath m_home;
};

TEST_F(VNPathLongPath, ReturnsTheStoredNames) {
    const struct {
        const char* given;
        const char* found;
    } cases[] = {
        {"\\sub folder\\long file.txt", "\\Sub Folder\\Long File.Txt"},
        {"\\SUB FOLDER\\", "\\Sub Folder"},
        {"\\Sub Folder\\LONG FILE.TXT", "\\Sub Folder\\Long File.Txt"},
        {"\\\\sub folder", "\\Sub Folder"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.given);
        const CVNPath path = m_home + item.given;
        EXPECT_EQ(Text(path.ShortPathToLongPath()), Text(m_home + item.found));
        EXPECT_EQ(Text(path), Text(m_home + item.given));
    }
}

TEST_F(VNPathLongPath, MissingPathReturnsItself) {
    for (const char* given : {"\\missing", "\\sub folder\\missing.txt", "\\missing\\long file.txt"}) {
        SCOPED_TRACE(given);
        const CVNPath path = m_home + given;
        EXPECT_EQ(Text(path.ShortPathToLongPath()), Text(path));
    }
}

}  // namespace
