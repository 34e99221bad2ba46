// Stored names that another program chose, met by vncab as a process: names
// that would become paths outside the folder they are joined to, and names
// that an ini file cannot hold. Hostile names are made by hand in the bytes
// of a header that the engine wrote, since the engine refuses to store them.
#include "VNCabProcess.h"

#include "Tessaro40.h"

#include "IniFile.h"

#include "Tessaro/module/SaveClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using namespace save_client;

namespace fs = std::filesystem;

constexpr DISPID kLayoutSave = Tessaro40::ILayout::Save;
constexpr DISPID kComponentNewPassword = Tessaro40::IComponent::NewPassword;

const std::string kInfo = "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n";

std::string Entry(const std::string& bytes) {
    return std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string>()(bytes));
}

// Every entry below the folder, by relative name, with its size and a hash
// of its bytes.
std::map<std::string, std::string> WholeTree(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files[fs::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? Entry(ReadWhole(entry.path())) : "<folder>";
    }
    return files;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class VNCabNames : public SaveTest {
protected:
    // The cabinet disk/media1.hdr: the group Program under the data
    // component, holding the files given.
    void SaveCabinet(const Contents& files, const std::function<void(IDispatch*, IDispatch*)>& more = nullptr) {
        IDispatchPtr cabinet = NewCabinet();
        const IDispatchPtr data = AddComponent(cabinet, "<Data>", {});
        const IDispatchPtr program =
            Dispatch(ComMethod(Dispatch(ComGet(data, compSubComponents)), collAdd, "Program"));
        for (const auto& [group, names] : files) {
            Group(cabinet, group.c_str());
            ComMethod(Dispatch(ComGet(program, compFileGroups)), collAdd, group.c_str());
        }
        AddFiles(cabinet, files);
        if (more)
            more(cabinet, data);
        const IDispatchPtr layout = NewLayout("disk");
        SaveAs(cabinet, "work\\media", layout);
        ComMethod(layout, kLayoutSave);
    }

    // Replaces the one place of from in the header by to, of the same length.
    void PatchHeader(const std::string& from, const std::string& to) { PatchFile("disk/media1.hdr", from, to); }

    // vncab on the cabinet, run in folder.
    VNCabRun Run(std::vector<std::string> arguments, const fs::path& folder) {
        arguments.insert(arguments.begin(), Native("disk/media1.hdr"));
        fs::create_directories(folder);
        return RunVNCab(arguments, folder, m_root / "scratch");
    }

    std::string Ini(const std::string& sections) {
        std::ofstream(m_root / "scratch" / "list.ini", std::ios::binary) << kInfo << sections;
        return "-i" + (m_root / "scratch" / "list.ini").string();
    }

    void SetUp() override {
        SaveTest::SetUp();
        fs::create_directories(m_root / "scratch");
    }
};

// The home form of a place in the folder without its drive: rooted on the
// current drive.
std::string Rooted(const std::string& home) { return home.substr(2); }

// Without a destination the stored name is the path, and a destination
// folder gets the name appended: a name that is rooted, has a drive or a
// ".." unit, or names no file is then refused with a message of its own,
// the other files are extracted, and nothing is written anywhere else.
TEST_F(VNCabNames, ANameThatLeadsOutsideIsNeverExtractedThere) {
    const std::string rooted = Rooted(Home("outside-rooted"));
    const std::string drive = Home("outside-drive");
    SaveCabinet({{"Program",
                  {{"QQ\\QQ\\up.txt", "up"},
                   {std::string(rooted.size(), 'R') + "\\root.txt", "root"},
                   {std::string(drive.size(), 'S') + "\\drive.txt", "drive"},
                   {"fine.txt", "fine"}}}},
                [](IDispatch* cabinet, IDispatch*) {
                    const IDispatchPtr program = Dispatch(ComGet(Dispatch(ComGet(cabinet, cabFileGroups)), collItem, "Program"));
                    ComMethod(Dispatch(ComGet(program, groupFiles)), filesAdd, "docs\\", "");
                });
    PatchHeader("QQ\\QQ", "..\\..");
    PatchHeader(std::string(rooted.size(), 'R'), rooted);
    PatchHeader(std::string(drive.size(), 'S'), drive);
    const std::string up = "..\\..\\up.txt";
    const std::string sections = "[Program]\r\nFile1=\"" + up + "\"\r\nFile2=\"" + rooted + "\\root.txt\"\r\nFile3=\"" +
                                 drive + "\\drive.txt\"\r\nFile4=\"docs\\\"\r\nFile5=\"fine.txt\"\r\nFile6=\"" + up +
                                 "\",\"" + Native("dest") + "/\"\r\nFile7=\"" + up + "\",\"" + Native("dest/given.txt") +
                                 "\"\r\n";
    const std::string ini = Ini(sections);
    const fs::path folder = m_root / "a" / "b" / "cwd";
    fs::create_directories(folder);
    auto expected = WholeTree(m_root);

    const VNCabRun run = Run({"-x", ini}, folder);
    EXPECT_EQ(run.exitCode, 3) << run.errors;
    EXPECT_EQ(Count(run.errors, "\nNot extracted: the file \""), 5u) << run.errors;
    for (const std::string& name : {up, rooted + "\\root.txt", drive + "\\drive.txt", std::string("docs\\")})
        EXPECT_NE(run.errors.find("the file \"" + name + "\" of file group \"Program\""), std::string::npos) << name;
    expected["a/b/cwd/fine.txt"] = Entry("fine");
    expected["dest"] = "<folder>";
    expected["dest/given.txt"] = Entry("up");
    EXPECT_EQ(WholeTree(m_root), expected);
}

// Stored names that spell a folder in more than one way, as another writer
// may store them: a "." unit or an empty one, where a link to a folder
// elsewhere stands at the unit before it, in the destination folder or in
// the current one. Each is named and left out, the other file is
// extracted, and nothing is written through a link.
TEST_F(VNCabNames, ANameWithADotOrEmptyUnitIsNeverExtractedThroughALink) {
    const struct {
        std::string added;  // as the engine stores it
        std::string stored;  // as another writer did, of the same length
        std::string folder;  // the folder of the name, of the same length
    } names[] = {{"a\\Z\\b.txt", "a\\.\\b.txt", "a\\Z"}, {"c\\Y\\d.txt", "c\\\\\\d.txt", "c\\Y"},
                 {"W\\a\\e.txt", ".\\a\\e.txt", "W\\a"}, {"a\\V\\V\\f.txt", "a\\.\\\\\\f.txt", "a\\V\\V"}};
    Contents files{{"Program", {{"fine.txt", "fine"}}}};
    for (const auto& name : names)
        files["Program"][name.added] = name.stored;
    SaveCabinet(files);
    for (const auto& name : names)
        PatchHeader(name.folder, name.stored.substr(0, name.folder.size()));
    const struct {
        const char* what;
        std::string destination;  // joined to each name; empty: none
        std::string links;        // the folder where the links a and c stand
    } cases[] = {{"a destination folder", Native("dst") + "/", "dst"}, {"the current folder", "", "cwd"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(m_root / "cwd");
        fs::create_directories(m_root / "elsewhere");
        for (const char* link : {"a", "c"}) {
            fs::create_directories(m_root / c.links);
            fs::create_directory_symlink(m_root / "elsewhere", m_root / c.links / link);
        }
        const auto entry = [&](const std::string& name) {
            return "File=\"" + name + "\"" + (c.destination.empty() ? "" : ",\"" + c.destination + "\"") + "\r\n";
        };
        std::string sections = "[Program]\r\n";
        for (const auto& name : names)
            sections += entry(name.stored);
        const std::string ini = Ini(sections + entry("fine.txt"));
        auto expected = WholeTree(m_root);

        const VNCabRun run = Run({"-x", ini}, m_root / "cwd");
        EXPECT_EQ(run.exitCode, 3) << run.errors;
        EXPECT_EQ(Count(run.errors, "\nNot extracted: the file \""), std::size(names)) << run.errors;
        for (const auto& name : names)
            EXPECT_NE(run.errors.find("the file \"" + name.stored + "\" of file group \"Program\", as its name is "),
                      std::string::npos)
                << name.stored;
        expected[c.links + "/fine.txt"] = Entry("fine");
        EXPECT_EQ(WholeTree(m_root), expected);
        EXPECT_TRUE(fs::is_empty(m_root / "elsewhere"));
        fs::remove_all(m_root / c.links);
    }
}

// A stored name of length characters in folders of at most 200, ending in
// ".txt": no unit longer than a file system takes.
std::string LongName(size_t length, char letter) {
    std::string name;
    while (length - name.size() > 200 + 5)
        name += std::string(200, letter) + "\\";
    return name + std::string(length - name.size() - 4, letter) + ".txt";
}

// Stored names longer than a path may be, alone or with the folder they go
// to: each is named and left out, and the file after them is extracted.
TEST_F(VNCabNames, ANameLongerThanAPathIsLeftOutAndTheOthersExtracted) {
    const std::string names[] = {LongName(300, 'a'), LongName(5000, 'b'), LongName(240, 'c')};
    Contents files{{"Program", {{"fine.txt", "fine"}}}};
    for (const std::string& name : names)
        files["Program"][name] = name.substr(0, 1);
    SaveCabinet(files);
    const struct {
        const char* what;
        std::string destination;  // joined to each name; empty: none
        std::string folder;       // where the files go
    } cases[] = {{"a destination folder", Native("dst") + "/", "dst"}, {"the current folder", "", "cwd"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto entry = [&](const std::string& name) {
            return "File=\"" + name + "\"" + (c.destination.empty() ? "" : ",\"" + c.destination + "\"") + "\r\n";
        };
        std::string sections = "[Program]\r\n";
        for (const std::string& name : names)
            sections += entry(name);
        const VNCabRun run = Run({"-x", Ini(sections + entry("fine.txt"))}, m_root / "cwd");
        EXPECT_EQ(run.exitCode, 3) << run.errors.substr(0, 500);
        EXPECT_EQ(Count(run.errors, "\nNot extracted: the file \""), std::size(names)) << run.errors.substr(0, 500);
        for (const std::string& name : names)
            EXPECT_NE(run.errors.find("the file \"" + name + "\" of file group \"Program\", as its name or the path it "
                                      "would be written to is longer than 259 characters"),
                      std::string::npos)
                << name.size();
        EXPECT_EQ(WholeTree(m_root / c.folder), (std::map<std::string, std::string>{{"fine.txt", Entry("fine")}}));
        fs::remove_all(m_root / c.folder);
    }
}

// Names of files, groups and components that an ini file cannot hold as they
// are: each is left out of the listing with a warning on its own line, and
// the listing reads back as exactly what was listed.
TEST_F(VNCabNames, NamesThatAnIniFileCannotHoldAreLeftOutOfTheListing) {
    SaveCabinet({{"Program",
                  {{"ok.txt", "1"},
                   {"say \"hi\".txt", "2"},
                   {"two\nlines.txt", "3"},
                   {"cr\rname.txt", "4"},
                   {"sub\\q\"uote.txt", "5"}}},
                 {"Line\r\n[Injected]", {{"x.txt", "6"}}},
                 {"vncab info", {{"y.txt", "7"}}}},
                [](IDispatch*, IDispatch* data) {
                    const IDispatchPtr odd = Dispatch(ComMethod(Dispatch(ComGet(data, compSubComponents)), collAdd, "Odd=Name"));
                    ComMethod(odd, kComponentNewPassword, "", "secret");
                });
    const VNCabRun run = Run({"-lx", "-i" + Native("list.ini")}, m_root / "cwd");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Count(run.errors, "\nLeft out of the listing: "), 7u) << run.errors;
    EXPECT_EQ(run.errors.find('\r'), std::string::npos);
    EXPECT_NE(run.errors.find("the file \"two\\nlines.txt\" of file group \"Program\""), std::string::npos);
    EXPECT_NE(run.errors.find("the file group \"Line\\r\\n[Injected]\", as its name holds a line end"), std::string::npos);
    EXPECT_NE(run.errors.find("the password entry of the component \"<Data>\\Odd=Name\""), std::string::npos);

    CIniFile listing;
    ASSERT_TRUE(listing.Read(CVNPath(Native("list.ini").c_str()), "=", false));
    std::vector<std::string> read;
    for (const auto& [name, section] : listing.Sections())
        for (const auto& [key, value] : section.Entries())
            read.push_back(name.str() + "/" + key.str() + "=" + value.str());
    EXPECT_EQ(read, (std::vector<std::string>{"VNCAB Info/Product=VNCAB", "VNCAB Info/Version=2.0",
                                              "Program/File1=\"ok.txt\""}));
    EXPECT_TRUE(listing.RepeatedKeys().empty());
}

// -a stores no name that would lead outside its folder (the engine's own
// check) and none that a listing could not give back, naming it; nothing is
// saved then.
TEST_F(VNCabNames, AddRefusesNamesItCouldNotExtractOrList) {
    SaveCabinet({{"Program", {{"fine.txt", "fine"}}}});
    std::ofstream(m_root / "source.txt") << "source";
    const auto disk = WholeTree(m_root / "disk");
    struct Case {
        std::string name;
        std::string shown;
    } cases[] = {{"..\\x.txt", "..\\x.txt"},     {"\\x.txt", "\\x.txt"},     {"C:x.txt", "C:x.txt"},
                 {"dir\\", "dir\\"},             {"a/../../x", "a/../../x"},   {"two\rparts.txt", "two\\rparts.txt"},
                 {"a\\.\\b.txt", "a\\.\\b.txt"},     {"c\\\\d.txt", "c\\\\d.txt"},     {".\\x.txt", ".\\x.txt"},
                 {"a/./b.txt", "a/./b.txt"},       {"x\\...\\y.txt", "x\\...\\y.txt"}, {"x\\...", "x\\..."},
                 {"x\\.", "x\\."},               {"x//y.txt", "x//y.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const VNCabRun run =
            Run({"-a", Ini("[Program]\r\nFile1=\"" + c.name + "\",\"" + Native("source.txt") + "\"\r\n")}, m_root / "cwd");
        EXPECT_EQ(run.exitCode, 119);
        EXPECT_EQ(run.errors.rfind("\nError:\tInvalid argument to Add: the file name '" + c.shown + "' ", 0), 0u) << run.errors;
        EXPECT_EQ(WholeTree(m_root / "disk"), disk);
    }
}

// The entries of the listing's section Program, in order.
std::vector<std::string> Listed(const std::string& listing) {
    std::vector<std::string> entries;
    const std::string head = "[Program]\r\n";
    size_t at = listing.find(head);
    if (at == std::string::npos)
        return entries;
    for (at += head.size(); listing.compare(at, 2, "\r\n") != 0 && at < listing.size();) {
        const size_t end = listing.find("\r\n", at);
        entries.push_back(listing.substr(at, end - at));
        at = end + 2;
    }
    return entries;
}

// An entry of a file group that names no file (no '=', nothing after it, an
// empty name in quotes) is refused with its line before the cabinet is
// opened, whatever the operation: nothing is added, extracted or removed,
// not even the good entry before it.
TEST_F(VNCabNames, AnEntryThatNamesNoFileIsRefusedWithItsLine) {
    SaveCabinet({{"Program", {{"fine.txt", "fine"}}}});
    std::ofstream(m_root / "note.txt") << "note";
    const std::string source = Native("note.txt");
    const std::string noName = "the entry names no file (it has no '=', or nothing after it)";
    const std::string emptyQuotes = "the file name in double quotes is empty";
    const struct {
        std::string line;
        std::string reason;
    } cases[] = {
        {"File2:\"note.txt\",\"" + source + "\"", noName},
        {"File2=", noName},
        {"File2=  ", noName},
        {"File2=\"\",\"" + source + "\"", emptyQuotes},
        {"File2=\"\"", emptyQuotes},
        {"File2=\" \",\"" + source + "\"", emptyQuotes},
    };
    const auto disk = WholeTree(m_root / "disk");
    fs::create_directories(m_root / "cwd");
    for (const auto& c : cases) {
        for (const char* operation : {"-a", "-x", "-r"}) {
            SCOPED_TRACE(c.line + " " + operation);
            const std::string ini = Ini("[Program]\r\nFile1=\"fine.txt\",\"" + source + "\"\r\n" + c.line + "\r\n");
            const VNCabRun run = Run({operation, ini}, m_root / "cwd");
            EXPECT_EQ(run.exitCode, 4);
            EXPECT_EQ(run.errors, "\n\"" + (m_root / "scratch" / "list.ini").string() + "\" is not an ini file: line 7: " +
                                      c.reason + ".\n\n");
            EXPECT_EQ(WholeTree(m_root / "disk"), disk);
            EXPECT_TRUE(fs::is_empty(m_root / "cwd"));
        }
    }
}

// A file without a name, which a cabinet written elsewhere may hold, cannot
// be listed: it is left out with a warning, and the other files are listed.
TEST_F(VNCabNames, AFileWithoutANameIsLeftOutOfTheListingWithAWarning) {
    SaveCabinet({{"Program", {{"ok.txt", "1"}, {"nameless.txt", "2"}}}});
    PatchHeader("nameless.txt", std::string(1, '\0') + "ameless.txt");
    const VNCabRun run = Run({"-l", "-i" + Native("list.ini")}, m_root / "cwd");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "\nLeft out of the listing: a file of file group \"Program\" that has no name, which no ini "
                          "entry can name.\n");
    EXPECT_EQ(Listed(ReadWhole(m_root / "list.ini")), std::vector<std::string>{"File1=\"ok.txt\""});
}

// Names stored where the ANSI code page was 1252 or 932 hold bytes that are
// no UTF-8. A listing writes them as they are; -x of that listing makes files
// of exactly those bytes, the files after them too; -r of it removes them.
// -a stores a name, and reads a source, of such bytes as they are.
TEST_F(VNCabNames, NamesOfOtherCodePagesKeepTheirBytes) {
    const std::string cafe = "caf\xE9.txt";
    const std::string japanese = "\x93\xFA\x96\x7B\\\x83\x65\x83\x58.txt";
    SaveCabinet({{"Program", {{"cafQ.txt", "1252"}, {"WWWW\\RRRR.txt", "932"}, {"z.txt", "last"}}}});
    PatchHeader("cafQ", "caf\xE9");
    PatchHeader("WWWW", "\x93\xFA\x96\x7B");
    PatchHeader("RRRR", "\x83\x65\x83\x58");
    const std::string list = "-i" + Native("scratch/list.ini");

    VNCabRun run = Run({"-l", list}, m_root / "cwd");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    std::vector<std::string> entries = Listed(ReadWhole(m_root / "scratch" / "list.ini"));
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"File1=\"" + japanese + "\"", "File2=\"" + cafe + "\"",
                                                 "File3=\"z.txt\""}));

    run = Run({"-x", list}, m_root / "cwd");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(WholeTree(m_root / "cwd"), (std::map<std::string, std::string>{{cafe, Entry("1252")},
                                                                             {"\x93\xFA\x96\x7B", "<folder>"},
                                                                             {"\x93\xFA\x96\x7B/\x83\x65\x83\x58.txt", Entry("932")},
                                                                             {"z.txt", Entry("last")}}));

    run = Run({"-r", list}, m_root / "cwd");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    run = Run({"-l", list}, m_root / "cwd");
    EXPECT_EQ(Listed(ReadWhole(m_root / "scratch" / "list.ini")), std::vector<std::string>{});

    std::ofstream(m_root / "source\xE9.bin") << "new";
    run = Run({"-a", Ini("[Program]\r\nFile1=\"n\xE9w.txt\",\"" + Native("source\xE9.bin") + "\"\r\n")}, m_root / "cwd");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    run = Run({"-l", list}, m_root / "cwd");
    EXPECT_EQ(Listed(ReadWhole(m_root / "scratch" / "list.ini")), std::vector<std::string>{"File1=\"n\xE9w.txt\""});
    run = Run({"-x", list}, m_root / "new");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadWhole(m_root / "new" / "n\xE9w.txt"), "new");
}

// Files whose names differ only in case are both listed, each in its own
// spelling, and -r removes only the one it names.
TEST_F(VNCabNames, NamesThatDifferOnlyInCaseAreBothListed) {
    SaveCabinet({{"Program", {{"A.txt", "upper"}, {"b.txt", "lower"}}}});
    PatchHeader("b.txt", "a.txt");
    const std::string list = "-i" + Native("scratch/list.ini");
    VNCabRun run = Run({"-l", list}, m_root / "cwd");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Listed(ReadWhole(m_root / "scratch" / "list.ini")),
              (std::vector<std::string>{"File1=\"A.txt\"", "File2=\"a.txt\""}));

    run = Run({"-r", Ini("[Program]\r\nFile1=\"a.txt\"\r\n")}, m_root / "cwd");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    run = Run({"-l", list}, m_root / "cwd");
    EXPECT_EQ(Listed(ReadWhole(m_root / "scratch" / "list.ini")), std::vector<std::string>{"File1=\"A.txt\""});
    run = Run({"-x", list}, m_root / "cwd");
    EXPECT_EQ(ReadWhole(m_root / "cwd" / "A.txt"), "upper");
}

}  // namespace
