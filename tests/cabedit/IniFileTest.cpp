#include "FileEntry.h"
#include "IniFile.h"

#include "support/TempFolder.h"

#include "platform/Archive.h"
#include "platform/Errors.h"
#include "platform/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Sections and entries as "[name]key=value;key=value;" in table order.
std::string Dump(const CIniFile& ini) {
    std::string dump;
    for (const auto& [name, section] : ini.Sections()) {
        dump += "[" + name.str() + "]";
        for (const auto& [key, value] : section.Entries())
            dump += key.str() + "=" + value.str() + ";";
    }
    return dump;
}

class IniFileTest : public TempTreeTest {
protected:
    std::string Put(const std::string& bytes, const std::string& name = "test.ini") {
        std::ofstream(Native(name), std::ios::binary) << bytes;
        return Native(name);
    }
    std::string Get(const std::string& name = "test.ini") const {
        std::ifstream in(Native(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

struct ReadCase {
    const char* name;
    std::string bytes;
    bool read;
    std::string dump;
    std::string failure = "";  // why a file is not well formed, with its line
};

class IniRead : public IniFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniRead, GivesTheSectionsAndEntries) {
    CIniFile ini;
    EXPECT_EQ(ini.Read(CVNPath(Put(GetParam().bytes).c_str()), "=", false), GetParam().read);
    EXPECT_EQ(Dump(ini), GetParam().dump);
    EXPECT_EQ(ini.GetReadFailure().str(), GetParam().failure);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Texts, IniRead,
    ::testing::Values(
        ReadCase{"Empty", "", true, ""},
        ReadCase{"KeysWithoutCaseAreBothKept", "[Files]\r\na=1\r\nA=2\r\n", true, "[Files]a=1;A=2;"},
        ReadCase{"BlanksAroundKeysAndValuesDropped", "[S]\r\nkey = value \r\n\tk2\t=\t\r\n", true, "[S]key=value;k2=;"},
        ReadCase{"BlanksAroundAHeaderDropped", "  [ S ] \r\na=1\r\n[\tT]\t\r\n", true, "[S]a=1;[T]"},
        ReadCase{"BlanksInsideKept", "[A B]\r\nx y = 1 2\r\n", true, "[A B]x y=1 2;"},
        ReadCase{"CommentAfterBlanks", "[S]\r\n  ; a=1\r\nb=2\r\n", true, "[S]b=2;"},
        ReadCase{"BlankLinesSkipped", "[S]\r\n \t \r\nb=2\r\n", true, "[S]b=2;"},
        ReadCase{"NoSeparator", "[S]\r\nalone\r\n", true, "[S]alone=;"},
        ReadCase{"ValueHoldsSeparator", "[S]\r\na=b=c\r\n", true, "[S]a=b=c;"},
        ReadCase{"HeadersWithoutCase", "[X]\r\na=1\r\n[x]\r\nb=2\r\n", true, "[X]a=1;b=2;"},
        ReadCase{"CommentsAndEmptyLines", "; note\r\n\r\n\r\n[S]\r\n;a=1\r\n\r\nb=2", true, "[S]b=2;"},
        ReadCase{"NoLineEndAtAll", "[S]", true, "[S]"},
        ReadCase{"LoneCrBelongsToTheLine", "[S]\r\na=b\rc\nd\r\n", true, "[S]a=b\rc;d=;"},
        ReadCase{"LfEndsLinesToo", "[X]\na=1\n\n[Y]\nb=2", true, "[X]a=1;[Y]b=2;"},
        ReadCase{"MixedLineEnds", ";x\n[X]\r\na=1\nb=2\r\n", true, "[X]a=1;b=2;"},
        ReadCase{"CrAloneEndsLinesWithoutLf", "[X]\ra=1\r\r[Y]\rb=2\r", true, "[X]a=1;[Y]b=2;"},
        ReadCase{"CrLinesCounted", "; c\r\r[S]\ra=1\r[T\r", false, "[S]a=1;",
                 "line 5: a section header must end with ']'"},
        ReadCase{"CrLinesCountedToAZeroByte", "[S]\ra=1\rb\0\r"s, false, "",
                 "line 3: it holds a zero byte, which no text holds"},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF" "[S]\na=1\n", true, "[S]a=1;"},
        ReadCase{"ByteOrderMarkOnlyFirst", "[S]\n\xEF\xBB\xBF" "a=1\n", true, "[S]\xEF\xBB\xBF" "a=1;"},
        ReadCase{"HeaderWithoutBracket", "[S]\r\na=1\r\n[T\r\nb=2\r\n", false, "[S]a=1;",
                 "line 3: a section header must end with ']'"},
        ReadCase{"LinesCountedWithEmptyOnes", "; c\n\n[S\n", false, "",
                 "line 3: a section header must end with ']'"},
        ReadCase{"LoneBracket", "[", false, "", "line 1: a section header must end with ']'"},
        ReadCase{"EntryBeforeAnySection", "a=1\r\n[S]\r\n", false, "",
                 "line 1: an entry comes before the first section header"},
        ReadCase{"EntryUnderEmptyName", "[]\r\na=1\r\n", false, "[]",
                 "line 2: an entry belongs to a section without a name ([])"},
        ReadCase{"ZeroByteIsRefused", "[S]\r\na=1\0\r\nb=2\r\n"s, false, "",
                 "line 2: it holds a zero byte, which no text holds"},
        ReadCase{"ZeroByteFirst", "\0[S]\r\n"s, false, "", "line 1: it holds a zero byte, which no text holds"},
        ReadCase{"NotText", "\x89PNG\r\n\x1a\n\xff\xfe"s, false, "",
                 "line 1: an entry comes before the first section header"},
        ReadCase{"LongLine", "[S]\r\nk=" + std::string(100000, 'v') + "\r\n", true,
                 "[S]k=" + std::string(100000, 'v') + ";"}),
    [](const auto& info) { return std::string(info.param.name); });

// A key listed again in a section is kept as a second entry and reported
// with both lines; finding it by key gives the first.
TEST_F(IniFileTest, RepeatedKeysAreKeptAndReported) {
    CIniFile ini;
    ASSERT_TRUE(ini.Read(CVNPath(Put("[S]\na=1\n[T]\nb=1\n\n[s]\nA=2\na=3\n").c_str()), "=", false));
    EXPECT_EQ(Dump(ini), "[S]a=1;A=2;a=3;[T]b=1;");
    EXPECT_EQ(ini.GetString("S", "a", "").str(), "1");
    ASSERT_EQ(ini.RepeatedKeys().size(), 2u);
    const auto& second = ini.RepeatedKeys()[0];
    EXPECT_EQ(second.section.str() + "/" + second.key.str(), "S/A");
    EXPECT_EQ(second.line, 7);
    EXPECT_EQ(second.firstLine, 2);
    EXPECT_EQ(ini.RepeatedKeys()[1].line, 8);
    // A later Read starts afresh.
    ASSERT_TRUE(ini.Read(CVNPath(Put("[S]\na=1\n").c_str()), "=", false));
    EXPECT_TRUE(ini.RepeatedKeys().empty());
}

// Keys are compared folded beyond ASCII, as the engine compares names.
TEST_F(IniFileTest, KeysEqualWhenFoldedBeyondAsciiAreRepeats) {
    CIniFile ini;
    ASSERT_TRUE(ini.Read(CVNPath(Put("[Files]\n\xC3\x89t\xC3\xA9=1\n\xC3\xA9T\xC3\x89=2\nk=3\n\xE2\x84\xAA=4\n").c_str()),
                         "=", false));
    EXPECT_EQ(ini.RepeatedKeys().size(), 2u);
    EXPECT_EQ(ini.GetString("files", "\xC3\xA9t\xC3\xA9", "").str(), "1");
    EXPECT_EQ(ini.GetString("Files", "K", "").str(), "3");
}

TEST_F(IniFileTest, ReadOfAMissingFileSetsTheLastError) {
    CIniFile ini;
    ini.SetString("Old", "a", "1");
    EXPECT_FALSE(ini.Read(CVNPath(Native("missing.ini").c_str()), "=", false));
    EXPECT_EQ(ini.GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Dump(ini), "");
}

TEST_F(IniFileTest, AHugeFileIsRefusedWithoutBeingRead) {
    const std::string path = Put("[S]\r\n");
    std::filesystem::resize_file(path, (1ull << 32) + 10);
    CIniFile ini;
    EXPECT_FALSE(ini.Read(CVNPath(path.c_str()), "=", false));
    EXPECT_EQ(ini.GetLastError(), ERROR_FILE_TOO_LARGE);
}

TEST_F(IniFileTest, ReadClearsModifiedAndKeepsKeyOnlyOutputForWrite) {
    CIniFile ini;
    ini.SetString("S", "x", "1");
    ASSERT_TRUE(ini.IsModified());
    ASSERT_TRUE(ini.Read(CVNPath(Put("[S]\r\nalone\r\nk=v\r\n").c_str()), "=", true));
    EXPECT_FALSE(ini.IsModified());
    ASSERT_TRUE(ini.Write(CVNPath(Native("out.ini").c_str()), 0));
    EXPECT_EQ(Get("out.ini"), "[S]\r\nalone\r\nk=v\r\n\r\n");
}

TEST_F(IniFileTest, OtherSeparatorsSplitAtTheirWholeText) {
    CIniFile ini;
    ASSERT_TRUE(ini.Read(CVNPath(Put("[S]\r\na := b\r\nc\r\nd:e := f\r\n").c_str()), ":=", false));
    EXPECT_EQ(Dump(ini), "[S]a=b;c=;d:e=f;");
}

TEST_F(IniFileTest, WriteGivesTheWrittenFormAndClearsModified) {
    CIniFile ini;
    ini.SetString("VNCAB Info", "Product", "VNCAB");
    ini.SetString("VNCAB Info", "Version", "2.0");
    ini.GetSection("Empty");
    ini.SetString("Group", "File1", "\"a b\"");
    ini.SetString("Group", "Blank", "");
    ASSERT_TRUE(ini.Write(CVNPath(Native("sub/dir/out.ini").c_str()), 0));
    EXPECT_EQ(Get("sub/dir/out.ini"),
              "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n[Empty]\r\n\r\n[Group]\r\nFile1=\"a b\"\r\nBlank=\r\n\r\n");
    EXPECT_FALSE(ini.IsModified());
    EXPECT_EQ(ini.GetPath().str(), Native("sub/dir/out.ini"));
    EXPECT_FALSE(ini.HasFileChanged());

    ini.SetString("b", "k", "v");
    ASSERT_TRUE(ini.Write(CVNPath(Native("sorted.ini").c_str()), CIniFile::kWriteSorted));
    EXPECT_EQ(Get("sorted.ini").substr(0, 9), "[Empty]\r\n");
}

TEST_F(IniFileTest, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
    CIniFile ini;
    ini.SetString("S", "a", "1");
    EXPECT_FALSE(ini.Write(CVNPath(""), 0));
    EXPECT_EQ(ini.GetLastError(), 0u);

    // A folder in the way of the file: never replaced.
    std::filesystem::create_directory(Native("taken.ini"));
    Put("keep", "taken.ini/inside");
    EXPECT_FALSE(ini.Write(CVNPath(Native("taken.ini").c_str()), 0));
    EXPECT_NE(ini.GetLastError(), 0u);
    EXPECT_EQ(ini.GetLastFailedPath().str(), Native("taken.ini"));
    EXPECT_EQ(Get("taken.ini/inside"), "keep");
    EXPECT_TRUE(ini.IsModified());
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_root))
        ++entries;
    EXPECT_EQ(entries, 1);

    // A file in the way of a folder.
    Put("x", "plain");
    EXPECT_FALSE(ini.Write(CVNPath(Native("plain/out.ini").c_str()), 0));
    EXPECT_EQ(ini.GetLastFailedPath().str(), Native("plain/out.ini"));
}

TEST_F(IniFileTest, HasFileChangedSeesAnotherWriter) {
    CIniFile ini;
    EXPECT_FALSE(ini.HasFileChanged());
    ini.SetString("S", "a", "1");
    ASSERT_TRUE(ini.Write(CVNPath(Native("t.ini").c_str()), 0));
    std::filesystem::last_write_time(Native("t.ini"),
                                     std::filesystem::last_write_time(Native("t.ini")) - std::chrono::hours(1));
    EXPECT_TRUE(ini.HasFileChanged());
    ini.UpdateFileTime();
    EXPECT_FALSE(ini.HasFileChanged());
    std::filesystem::remove(Native("t.ini"));
    EXPECT_FALSE(ini.HasFileChanged());
}

struct BoolCase {
    const char* value;
    bool expected;
};

class IniBool : public ::testing::TestWithParam<BoolCase> {};

TEST_P(IniBool, ReadsYesOneAndTrueWithoutCase) {
    CIniFile ini;
    ini.SetString("S", "k", GetParam().value);
    EXPECT_EQ(ini.GetBool("S", "k", !GetParam().expected), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, IniBool,
                         ::testing::Values(BoolCase{"yes", true}, BoolCase{"1", true}, BoolCase{"TRUE", true},
                                           BoolCase{"Yes", true}, BoolCase{"0", false}, BoolCase{"on", false},
                                           BoolCase{"", false}, BoolCase{" yes", false}));

TEST(IniValues, TypedAccessorsAndDefaults) {
    CIniFile ini;
    EXPECT_TRUE(ini.GetBool("S", "missing", true));
    EXPECT_EQ(ini.GetInt("S", "missing", 7), 7);
    EXPECT_EQ(ini.GetString("S", "missing", "d").str(), "d");
    EXPECT_FALSE(ini.SectionExists("S"));
    ini.SetBool("S", "on", true);
    ini.SetBool("S", "off", false);
    ini.SetInt("S", "n", -42);
    EXPECT_EQ(Dump(ini), "[S]on=Yes;off=No;n=-42;");
    EXPECT_EQ(ini.GetInt("s", "N", 0), -42);
    EXPECT_TRUE(ini.KeyExists("s", "ON"));
    EXPECT_FALSE(ini.KeyExists("other", "on"));
}

TEST(IniEdits, RenamingKeepsPositionsAndMarksModifiedAsGiven) {
    CIniFile ini;
    ini.SetString("A", "k1", "1");
    ini.SetString("B", "k2", "2");
    ini.SetString("C", "k3", "3");
    ini.SetModified(false);

    EXPECT_TRUE(ini.RenameSection("a", "A"));
    EXPECT_FALSE(ini.IsModified());
    EXPECT_FALSE(ini.RenameSection("A", "c"));
    EXPECT_FALSE(ini.RenameSection("missing", "D"));
    EXPECT_TRUE(ini.RenameSection("b", "New"));
    EXPECT_TRUE(ini.IsModified());
    EXPECT_EQ(Dump(ini), "[A]k1=1;[New]k2=2;[C]k3=3;");

    ini.SetModified(false);
    EXPECT_TRUE(ini.RenameKey("A", "K1", "k1"));
    EXPECT_TRUE(ini.IsModified());
    EXPECT_FALSE(ini.RenameKey("missing", "k1", "x"));

    ini.RenameSections("n", "Old");
    EXPECT_EQ(Dump(ini), "[A]k1=1;[Oldew]k2=2;[C]k3=3;");
}

TEST(IniEdits, RemovingClearingMovingAndSorting) {
    CIniFile ini;
    for (const char* section : {"pre.b", "x", "PRE.a", "y"})
        ini.GetSection(section);
    ini.SetString("x", "1", "a");
    ini.SetString("x", "2", "b");
    ini.SetString("x", "3", "c");
    ini.SetModified(false);
    ini.AddSection("z");
    EXPECT_FALSE(ini.IsModified());

    CStringList found;
    EXPECT_EQ(ini.FindSections(found, "pre."), 2);
    EXPECT_TRUE(ini.MoveKey("x", "1", "3"));
    EXPECT_EQ(Dump(ini).substr(0, 22), "[pre.b][x]2=b;3=c;1=a;");
    EXPECT_TRUE(ini.MoveKey("x", "1", "2"));
    EXPECT_FALSE(ini.MoveKey("x", "1", "missing"));
    EXPECT_FALSE(ini.MoveKey("missing", "1", "2"));
    EXPECT_EQ(Dump(ini).substr(0, 22), "[pre.b][x]2=b;1=a;3=c;");

    EXPECT_TRUE(ini.RemoveKey("X", "1"));
    EXPECT_FALSE(ini.RemoveKey("x", "1"));
    EXPECT_TRUE(ini.ClearSection("x"));
    EXPECT_FALSE(ini.ClearSection("missing"));
    ini.RemoveSections("Pre.");
    EXPECT_EQ(Dump(ini), "[x][y][z]");
    EXPECT_TRUE(ini.RemoveSection("y"));
    EXPECT_FALSE(ini.RemoveSection("y"));

    ini.GetSection("B");
    ini.GetSection("a");
    ini.SortSections();
    EXPECT_EQ(Dump(ini), "[B][a][x][z]");
    CStringArray names;
    ini.GetSectionNames(names);
    ASSERT_EQ(names.GetSize(), 4);
    EXPECT_EQ(names[1].str(), "a");
    ini.RemoveAllSections();
    EXPECT_EQ(Dump(ini), "");
}

// A section appended behind a long one (vncab's ComponentPasswords behind a
// group of many files) moves the sections before it: their entries stay
// where they are instead of being copied one by one.
TEST(IniEdits, AppendingASectionMovesTheOthersWithoutCopyingTheirEntries) {
    CIniFile ini;
    CIniFileSection& files = ini.GetSection("Data");
    for (int i = 0; i < 1000; ++i)
        files.AppendEntry(("File" + std::to_string(i)).c_str(), "\"name\"");
    const CString* first = &files.Entries().front().second;
    for (const char* name : {"ComponentPasswords", "More", "Others", "Still more"})
        ini.GetSection(name);
    EXPECT_EQ(&ini.GetSection("Data").Entries().front().second, first);
}

TEST(IniEdits, MergeSectionsNamesTargetsByFormat) {
    CIniFile ini;
    ini.SetString("Group", "a", "old");
    CIniFile other;
    other.SetString("Group", "a", "new");
    other.SetString("Group", "b", "2");
    ini.MergeSections(other, "Pre", "%s.%s");
    ini.AddEntries("Group", ini.GetSection("Pre.Group"));
    EXPECT_EQ(Dump(ini), "[Group]a=new;b=2;[Pre.Group]a=new;b=2;");
}

class IniArchive : public TempTreeTest {};

TEST_F(IniArchive, StoresAndMergesOnLoad) {
    CIniFile stored;
    stored.SetString("S", "a", "1");
    stored.SetString("T", "b", "");
    {
        CFile file(Home("archive").c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive archive(&file, CArchive::store);
        stored.Serialize(archive);
        archive.Close();
    }
    CIniFile loaded;
    loaded.SetString("S", "kept", "k");
    loaded.SetString("S", "a", "old");
    {
        CFile file(Home("archive").c_str(), CFile::modeRead);
        CArchive archive(&file, CArchive::load);
        loaded.Serialize(archive);
    }
    EXPECT_EQ(Dump(loaded), "[S]kept=k;a=1;[T]b=;");

    std::ofstream(Native("other"), std::ios::binary).write("\x02\0\0\0\x01", 5);
    CFile file(Home("other").c_str(), CFile::modeRead);
    CArchive archive(&file, CArchive::load);
    CIniFile untouched;
    untouched.Serialize(archive);
    EXPECT_EQ(Dump(untouched), "");
}

struct EntryCase {
    const char* name;
    std::string value;
    bool fits;
    std::string file;
    std::string path;
};

class FileEntrySplit : public ::testing::TestWithParam<EntryCase> {};

TEST_P(FileEntrySplit, GivesFileAndPath) {
    CString file("junk");
    CString path("junk");
    EXPECT_EQ(SplitFileEntry(GetParam().value.c_str(), file, path), GetParam().fits);
    if (GetParam().fits) {
        EXPECT_EQ(file.str(), GetParam().file);
        EXPECT_EQ(path.str(), GetParam().path);
    }
}

const std::string kLong(259, 'n');

INSTANTIATE_TEST_SUITE_P(
    Values, FileEntrySplit,
    ::testing::Values(
        EntryCase{"FileAlone", "\"sub\\a.txt\"", true, "sub\\a.txt", "sub\\a.txt"},
        EntryCase{"FileAndPath", "\"a.txt\",\"/tmp/b.txt\"", true, "a.txt", "/tmp/b.txt"},
        EntryCase{"BlanksAroundAndInside", "  \" a b \" ,  \"  c d \"  ", true, "a b ", "c d "},
        EntryCase{"PathFolderBackslash", "\"a.txt\",\"C:\\out\\\"", true, "a.txt", "C:\\out\\a.txt"},
        EntryCase{"PathFolderSlash", "\"a.txt\",\"/out/\"", true, "a.txt", "/out/a.txt"},
        EntryCase{"EmptyPath", "\"a.txt\",\"\"", true, "a.txt", "a.txt"},
        EntryCase{"NoComma", "\"a.txt\" \"b\"", true, "a.txt", "a.txt"},
        EntryCase{"NoClosingQuote", "\"a.txt", true, "a.txt", "a.txt"},
        EntryCase{"NotQuotedIsAName", "a.txt", true, "a.txt", "a.txt"},
        EntryCase{"NotQuotedWithBlanksAround", " \tlicence.txt  ", true, "licence.txt", "licence.txt"},
        EntryCase{"NotQuotedWithAComma", "a.txt,b", true, "a.txt,b", "a.txt,b"},
        EntryCase{"EmptyFile", "\"\",\"b\"", true, "", ""},
        EntryCase{"Empty", "", true, "", ""},
        EntryCase{"LongestFile", "\"" + kLong + "\"", true, kLong, kLong},
        EntryCase{"FileTooLong", "\"" + kLong + "n\"", false, "", ""},
        EntryCase{"PathTooLong", "\"a\",\"" + kLong + "n\"", false, "", ""},
        EntryCase{"JoinedTooLong", "\"ab\",\"" + kLong.substr(0, 258) + "/\"", false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// What a quoted entry would lose without a word is named, and so is an
// entry that names no file; an entry that reads whole, quoted or not, has no
// fault.
TEST(FileEntryFault, NamesWhatTheSplitWouldDrop) {
    const struct {
        const char* value;
        const char* fault;
    } cases[] = {
        {"\"a.txt\"", ""},
        {" \"a b \" ,  \" c \" ", ""},
        {"\"a.txt\",", ""},
        {"a.txt", ""},
        {"a.txt, \"out/", ""},
        {"\"\"", "the file name in double quotes is empty"},
        {" \"  \" ", "the file name in double quotes is empty"},
        {"\"\",\"/home/ann/note.txt\"", "the file name in double quotes is empty"},
        {"", "the entry names no file (it has no '=', or nothing after it)"},
        {" \t ", "the entry names no file (it has no '=', or nothing after it)"},
        {"\"a.txt", "the double quote before the file name is not closed"},
        {"\"a.txt\",\"out/", "the double quote before the path is not closed"},
        {"\"a.txt\", out/", "the path after the comma is not in double quotes"},
        {"\"a.txt\" \"out/\"", "the file name in double quotes is followed by something other than a comma"},
        {"\"a.txt\",\"out/\" x", "the path in double quotes is followed by more text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntryFault(c.value).str(), c.fault) << c.value;
}

}  // namespace
