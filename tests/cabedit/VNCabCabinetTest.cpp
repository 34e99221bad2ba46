// The program run as a process on cabinets that the engine writes: listings
// byte for byte, add, extract and remove read back file by file, the engine's
// errors, and cabinets that stay as they were after a failure.
#include "support/Sanitizers.h"
#include "VNCabProcess.h"

#include "Tessaro40.h"

#include "Tessaro/module/SaveClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

namespace {

using namespace save_client;

constexpr DISPID kComponentNewPassword = Tessaro40::IComponent::NewPassword;
constexpr DISPID kCabinetNewPassword = Tessaro40::ICABFile::NewPassword;
constexpr DISPID kLayoutSave = Tessaro40::ILayout::Save;
constexpr DISPID kDiskAddFile = Tessaro40::IDiskImage::AddFile;
constexpr LONG kFileCopy = 1;

const Contents kFiles = {{"DataOwn", {{"own.txt", "own"}}},
                         {"Program", {{"a.txt", "alpha"}, {"sub\\b.bin", std::string(70000, 'b')}}},
                         {"Extras", {{"e.txt", "extra"}}},
                         {"Runtime", {{"r.dll", "runtime"}}},
                         {"Disk", {{"setup.ini", "[setup]"}}}};

const std::string kInfo = "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n";
const std::string kPasswords = "[ComponentPasswords]\r\n<Data>\\Program=\r\n\r\n";

// Every file of the folder, by relative name, with its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).string()] = ReadWhole(entry.path());
    return files;
}

class VNCabCabinet : public SaveTest {
protected:
    // The cabinet disk/media1.hdr with its layout.bin: "<Data>" holds the
    // protected component Program (groups Program and Empty) with Extras below
    // it, and the components "<VNUS>Runtime" and "Disk<1>"; "<Data>" itself
    // refers to DataOwn. Foreign files lie on the disk beside it.
    void SetUp() override {
        SaveTest::SetUp();
        IDispatchPtr cabinet = NewCabinet();
        const IDispatchPtr data = AddComponent(cabinet, "<Data>", {"DataOwn"});
        const IDispatchPtr program = AddBelow(cabinet, data, "Program", {"Program", "Empty"});
        AddBelow(cabinet, program, "Extras", {"Extras"});
        AddBelow(cabinet, data, "<VNUS>Runtime", {"Runtime"});
        AddBelow(cabinet, data, "Disk<1>", {"Disk"});
        AddFiles(cabinet, kFiles);
        ComMethod(program, kComponentNewPassword, "", "secret");
        if (!m_mediaPassword.empty())
            ComMethod(cabinet, kCabinetNewPassword, "", m_mediaPassword.c_str());
        const IDispatchPtr layout = NewLayout("disk");
        SaveAs(cabinet, "work\\media", layout);
        const IDispatchPtr disk = Dispatch(ComGet(Dispatch(ComGet(layout, layoutDisks)), collItem, int16_t{1}));
        for (const char* foreign : {"readme.txt", "media9.CAB", "mediaset.cab"})
            ComMethod(disk, kDiskAddFile, Source(foreign).c_str(), foreign, kFileCopy);
        ComMethod(layout, kLayoutSave);
    }

    IDispatchPtr AddBelow(IDispatch* cabinet, IDispatch* parent, const char* name,
                          std::initializer_list<const char*> groups) {
        const IDispatchPtr component =
            Dispatch(ComMethod(Dispatch(ComGet(parent, compSubComponents)), collAdd, name));
        for (const char* group : groups) {
            Group(cabinet, group);
            ComMethod(Dispatch(ComGet(component, compFileGroups)), collAdd, group);
        }
        return component;
    }

    VNCabRun Run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), Native("disk/media1.hdr"));
        std::filesystem::create_directories(m_root / "cwd");
        return RunVNCab(arguments, m_root / "cwd", m_root);
    }

    // An ini file for -a, -x or -r: the info section, then sections.
    std::string Ini(const std::string& sections) {
        std::ofstream(Native("list.ini"), std::ios::binary) << kInfo << sections;
        return "-i" + Native("list.ini");
    }

    // The cabinet as a fresh open sees it, with Program unlocked.
    IDispatchPtr OpenUnlocked() {
        IDispatchPtr cabinet = Open("disk\\media1.hdr");
        const IDispatchPtr program = Dispatch(ComGet(Dispatch(ComGet(cabinet, cabComponents)), collItem, "<Data>\\Program"));
        ComPut(program, kComponentPassword, "secret");
        return cabinet;
    }

    // The names that the layout file lists on disk 1.
    std::vector<std::string> LayoutFiles() {
        const IDispatchPtr layout = Dispatch(ComMethod(m_manager, kOpenLayout, Home("disk/layout.bin").c_str()));
        const IDispatchPtr files =
            Dispatch(ComGet(Dispatch(ComGet(Dispatch(ComGet(layout, layoutDisks)), collItem, int16_t{1})), diskFiles));
        std::vector<std::string> names;
        for (LONG i = 1; i <= ComGet(files, 1).lVal; ++i)
            names.push_back(Text(ComGet(files, 2, i)));
        std::sort(names.begin(), names.end());
        return names;
    }

    static constexpr DISPID kComponentPassword = Tessaro40::IComponent::Password;
    static constexpr DISPID kOpenLayout = Tessaro40::ILayoutManager::OpenLayout;
    std::string m_mediaPassword;
};

const std::string kUnlock = "[ComponentPasswords]\r\n<Data>\\Program=secret\r\n\r\n";

TEST_F(VNCabCabinet, ListsTheDataFileGroupsOrAllOfThem) {
    VNCabRun run = Run({"-l", "-i" + Native("out/list.ini")});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(ReadNative(m_root / "out/list.ini"),
              kInfo + kPasswords + "[Program]\r\nFile1=\"a.txt\"\r\nFile2=\"sub\\b.bin\"\r\n\r\n[Empty]\r\n\r\n" +
                  "[Extras]\r\nFile1=\"e.txt\"\r\n\r\n");

    run = Run({"/LX", "-i" + Native("out/list.ini")});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadNative(m_root / "out/list.ini"),
              kInfo + kPasswords + "[Program]\r\nFile1=\"a.txt\"\r\nFile2=\"sub\\b.bin\"\r\n\r\n" +
                  "[Runtime]\r\nFile1=\"r.dll\"\r\n\r\n[Empty]\r\n\r\n[Disk]\r\nFile1=\"setup.ini\"\r\n\r\n" +
                  "[DataOwn]\r\nFile1=\"own.txt\"\r\n\r\n[Extras]\r\nFile1=\"e.txt\"\r\n\r\n");
}

// A group of thousands of files in many folders lists every file in the
// group's order with its folder: the items asked for one by one, each let go
// once the listing has passed it, answer as the whole group does.
TEST_F(VNCabCabinet, ALargeGroupListsEveryFileInOrder) {
    IDispatchPtr cabinet = NewCabinet();
    AddComponent(cabinet, "Main", {"Many"});
    Contents files;
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        files["Many"][i % 10 == 0 ? name : "d" + std::to_string(i % 37) + "\\" + name] = std::to_string(i);
    }
    AddFiles(cabinet, files);
    SaveAs(cabinet, "big\\media", NewLayout("big"));
    std::string expected = kInfo + "[Many]\r\n";
    int number = 0;
    for (const auto& [name, content] : files.at("Many"))
        expected += "File" + std::to_string(++number) + "=\"" + name + "\"\r\n";
    const VNCabRun run = RunVNCab({Native("big/media1.hdr"), "-lx", "-i" + Native("out/big.ini")}, m_root, m_root);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(ReadNative(m_root / "out/big.ini") == expected + "\r\n");
}

TEST_F(VNCabCabinet, AddSavesInPlaceAndTheLayoutKeepsTheForeignFiles) {
    std::ofstream(Native("new.txt")) << "new content";
    const VNCabRun run = Run({"-a", Ini(kUnlock + "[Program]\r\nFile1=\"added\\new.txt\",\"" + Native("new.txt") +
                                        "\"\r\n[Extras]\r\nX=\"e2.txt\",\"" + Native("new.txt") + "\"\r\n")});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    Contents expected = kFiles;
    expected["Program"]["added\\new.txt"] = "new content";
    expected["Extras"]["e2.txt"] = "new content";
    ExpectContents(OpenUnlocked(), expected);

    // Own files of the cabinet that the save did not write again are gone;
    // a name with an upper-case extension is no own file.
    const auto disk = Snapshot(m_root / "disk");
    EXPECT_EQ(disk.count("mediaset.cab"), 0u);
    EXPECT_EQ(disk.count("media9.CAB"), 1u);
    EXPECT_EQ(disk.count("readme.txt"), 1u);
    EXPECT_EQ(LayoutFiles(), (std::vector<std::string>{"media1.cab", "media1.hdr", "media9.CAB", "readme.txt"}));
}

TEST_F(VNCabCabinet, ExtractWritesEveryListedFileAndChangesNothingElse) {
    std::filesystem::create_directories(m_root / "out");
    std::ofstream(m_root / "out" / "a.txt") << "a longer old content";
    const auto before = Snapshot(m_root / "disk");
    const VNCabRun run = Run({"-x", Ini(kUnlock + "[Program]\r\nFile1=\"a.txt\",\"" + Native("out") +
                                        "/\"\r\nFile2=\"sub\\b.bin\"\r\n[extras]\r\nFile1=\"e.txt\" , \" " +
                                        Native("e copy.txt") + "\"\r\n")});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadNative(m_root / "out" / "a.txt"), "alpha");
    EXPECT_EQ(ReadNative(m_root / "cwd" / "sub" / "b.bin"), kFiles.at("Program").at("sub\\b.bin"));
    EXPECT_EQ(ReadNative(m_root / "e copy.txt"), "extra");
    EXPECT_EQ(Snapshot(m_root / "disk"), before);
}

TEST_F(VNCabCabinet, RemoveSavesTheCabinetWithoutTheFiles) {
    // The password section is found without case, and is no file group.
    const std::string passwords = "[componentPASSWORDS]\r\n<data>\\program=secret\r\n";
    const VNCabRun run = Run({"-r", Ini(passwords + "[Program]\r\nFile1=\"sub\\b.bin\"\r\n[Runtime]\r\n" +
                                        "File1=\"r.dll\"\r\n[DataOwn]\r\n")});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    Contents expected = kFiles;
    expected["Program"].erase("sub\\b.bin");
    // The engine keeps a nameless item where a group's last file was.
    expected.erase("Runtime");
    ExpectContents(OpenUnlocked(), expected);
    ASSERT_EQ(Run({"-l", "-i" + Native("after.ini")}).exitCode, 0);
    EXPECT_EQ(ReadNative(m_root / "after.ini"),
              kInfo + kPasswords + "[Program]\r\nFile1=\"a.txt\"\r\n\r\n[Empty]\r\n\r\n[Extras]\r\nFile1=\"e.txt\"\r\n\r\n");
}

TEST_F(VNCabCabinet, ReadsIniFilesWithEitherLineEndAndAByteOrderMark) {
    struct Form {
        const char* name;
        const char* start;
        const char* lineEnd;
    } forms[] = {{"CrLf", "", "\r\n"}, {"Lf", "", "\n"}, {"BomLf", "\xEF\xBB\xBF", "\n"}, {"BomCrLf", "\xEF\xBB\xBF", "\r\n"}};
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const std::string out = Native(std::string("out/") + form.name + ".txt");
        std::string text = form.start;
        for (const std::string& line : {std::string("[VNCAB Info]"), std::string("Product=VNCAB"), std::string("Version=2.0"),
                                        std::string(), std::string("[ComponentPasswords]"),
                                        std::string("<Data>\\Program=secret"), std::string("[Program]"),
                                        "File1=\"a.txt\",\"" + out + "\""})
            text += line + form.lineEnd;
        std::ofstream(Native("list.ini"), std::ios::binary) << text;
        const VNCabRun run = Run({"-x", "-i" + Native("list.ini")});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(ReadNative(out), "alpha");
    }
}

// The cabinet may come anywhere, absolute paths are paths, and -i takes its
// path from the same or the next argument.
TEST_F(VNCabCabinet, TakesItsArgumentsInAnyOrder) {
    const std::string cabinet = Native("disk/media1.hdr");
    const std::string listing = Native("out/list.ini");
    ASSERT_EQ(Run({"-l", "-i" + listing}).exitCode, 0);
    const std::string expected = ReadNative(listing);
    const std::vector<std::vector<std::string>> orders = {
        {cabinet, "-l", "-i", listing},    {"-l", "-i", listing, cabinet},   {"-i", listing, "/l", cabinet},
        {"/L", "-i" + listing, cabinet},   {"/ilist.ini", cabinet, "-l"},
    };
    for (const auto& arguments : orders) {
        SCOPED_TRACE(arguments[0] + " " + arguments[1]);
        std::filesystem::remove(listing);
        std::filesystem::remove(m_root / "cwd" / "list.ini");
        const VNCabRun run = RunVNCab(arguments, m_root / "cwd", m_root);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        const bool relative = arguments[0] == "/ilist.ini";
        EXPECT_EQ(ReadNative(relative ? m_root / "cwd" / "list.ini" : std::filesystem::path(listing)), expected);
    }
}

// The key of a file group's entry is not used: an entry whose key the
// section lists already is extracted as well.
TEST_F(VNCabCabinet, EveryEntryOfAGroupIsUsedWhateverItsKey) {
    const VNCabRun run = Run({"-x", Ini(kUnlock + "[Program]\r\nFile1=\"a.txt\",\"" + Native("out/1.txt") +
                                        "\"\r\nfile1=\"sub\\b.bin\",\"" + Native("out/2.txt") + "\"\r\n")});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadNative(m_root / "out" / "1.txt"), "alpha");
    EXPECT_EQ(ReadNative(m_root / "out" / "2.txt"), kFiles.at("Program").at("sub\\b.bin"));
}

// A listing or an extraction onto the cabinet's header, a volume or its
// layout.bin, however the path spells it, is refused before anything is written.
TEST_F(VNCabCabinet, RefusesToWriteOntoTheCabinetsOwnFiles) {
    std::filesystem::create_symlink(m_root / "disk" / "media1.cab", m_root / "volume.link");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string target;  // as the message names it
        std::string own;
    } cases[] = {
        {"ListingOntoTheHeader", {"-l", "-i" + Native("disk/media1.hdr")}, Native("disk/media1.hdr"), "media1.hdr"},
        {"ListingOntoTheLayoutSpelledOtherwise", {"-lx", "-i" + Native("disk/../disk/LAYOUT.BIN")},
         Native("disk/../disk/LAYOUT.BIN"), "layout.bin"},
        {"ListingThroughALink", {"-l", "-i", Native("volume.link")}, Native("volume.link"), "media1.cab"},
        {"ExtractionOntoAVolume",
         {"-x", Ini(kUnlock + "[Program]\r\nFile1=\"a.txt\",\"" + Native("out/first.txt") + "\"\r\n[Extras]\r\n" +
                    "File1=\"e.txt\",\"" + Native("disk/media1.cab") + "\"\r\n")},
         Native("disk/media1.cab"), "media1.cab"},
    };
    const auto before = Snapshot(m_root / "disk");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VNCabRun run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors, "\nRefused: \"" + c.target + "\" is " + Native("disk/" + c.own) +
                                  ", one of the cabinet's own files; nothing was written.\n\n");
        EXPECT_EQ(Snapshot(m_root / "disk"), before);
        EXPECT_FALSE(std::filesystem::exists(m_root / "out"));
    }
}

// What a person reads of a failure: the file, natively, and the cause in
// Linux terms, each once; a name the cabinet lacks with those nearest to it.
struct MessageCase {
    const char* name;
    std::vector<std::string> options;
    std::string sections;  // of the ini file
    int exitCode;
    std::string errors;    // "<root>" stands for the test's folder
};

class VNCabMessages : public VNCabCabinet, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(VNCabMessages, NameTheFileAndTheCause) {
    std::ofstream(Native("blocker")) << "a file where a folder should be";
    std::filesystem::create_directories(m_root / "folder");
    std::string sections = GetParam().sections;
    std::string errors = GetParam().errors;
    for (std::string* text : {&sections, &errors})
        for (size_t at; (at = text->find("<root>")) != std::string::npos;)
            text->replace(at, 6, m_root.string());
    std::vector<std::string> arguments = GetParam().options;
    arguments.push_back(Ini(kUnlock + sections));
    const VNCabRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_EQ(run.errors, errors);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VNCabMessages,
    ::testing::Values(
        MessageCase{"ExtractionBelowAFile", {"-x"}, "[Program]\r\nFile1=\"a.txt\",\"<root>/blocker/a.txt\"\r\n", 3,
                    "\nNot extracted: the file \"a.txt\" of file group \"Program\": Cannot write "
                    "'<root>/blocker/a.txt': Not a directory\n"},
        MessageCase{"ExtractionOntoAFolder", {"-x"}, "[Program]\r\nFile1=\"a.txt\",\"<root>/folder\"\r\n", 3,
                    "\nNot extracted: the file \"a.txt\" of file group \"Program\": Could not open file "
                    "'<root>/folder' for writing: Is a directory\n"},
        MessageCase{"AFolderAsASource", {"-a"}, "[Program]\r\nFile1=\"f.txt\",\"<root>/folder\"\r\n", 133,
                    "\nError:\tCould not open file '<root>/folder' for reading\nIs a directory\n\n"},
        MessageCase{"AMissingSource", {"-a"}, "[Program]\r\nFile1=\"m.txt\",\"<root>/none/m.txt\"\r\n", 105,
                    "\nError:\tCould not find file '<root>/none/m.txt'\nNo such file or directory\n\n"},
        MessageCase{"AGroupNameMistyped", {"-x"}, "[Progrm]\r\nFile1=\"a.txt\"\r\n", 120,
                    "\nError:\tItem not found in the collection: 'Progrm'\nThe file groups of the cabinet nearest to "
                    "that name: \"Program\", \"Runtime\", \"Empty\", \"Disk\", \"Extras\", \"DataOwn\".\n\n"},
        MessageCase{"AFileNameMistyped", {"-r"}, "[Program]\r\nFile1=\"sub\\b.bim\"\r\n", 120,
                    "\nError:\tItem not found in the collection: 'sub\\b.bim'\nThe files of file group \"Program\" "
                    "nearest to that name: \"sub\\b.bin\", \"a.txt\".\n\n"},
        MessageCase{"AFileOfAnEmptyGroup", {"-x"}, "[Empty]\r\nFile1=\"a.txt\"\r\n", 120,
                    "\nError:\tItem not found in the collection: 'a.txt'\nThe file group \"Empty\" holds no files.\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Ini files as the home platform's profile reader takes them: blanks around
// names, keys and values, an entry without quotes, a pipe.
TEST_F(VNCabCabinet, ReadsIniFilesAsTheProfileReaderDoes) {
    // Each case differs from what the program writes in one way only.
    const std::string info = "[VNCAB Info]\nProduct=VNCAB\nVersion=2.0\n";
    const std::string unlock = "[ComponentPasswords]\n<Data>\\Program=secret\n";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"BlanksAroundTheSeparator", "[VNCAB Info]\nProduct = VNCAB\n  Version =\t2.0 \n[ComponentPasswords]\n"
                                     "<Data>\\Program = secret\n[Program]\nFile1 = \"a.txt\" , \"<out>\"\n"},
        {"BlankAfterTheBracket", info + unlock + "[Program] \nFile1=\"a.txt\",\"<out>\"\n"},
        {"BlanksInsideTheBrackets", "[ VNCAB Info ]\nProduct=VNCAB\nVersion=2.0\n[ ComponentPasswords\t]\n"
                                    "<Data>\\Program=secret\n[\tProgram ]\nFile1=\"a.txt\",\"<out>\"\n"},
        {"EntryWithoutQuotes", info + unlock + "[Program]\nFile1=a.txt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = Native(std::string("out/") + c.name + ".txt");
        std::string text = c.text;
        if (const size_t at = text.find("<out>"); at != std::string::npos)
            text.replace(at, 5, out);
        std::filesystem::remove(m_root / "cwd" / "a.txt");
        std::ofstream(Native("list.ini"), std::ios::binary) << text;
        const VNCabRun run = Run({"-x", "-i", Native("list.ini")});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(ReadNative(text.find(out) != std::string::npos ? std::filesystem::path(out) : m_root / "cwd" / "a.txt"),
                  "alpha");
    }
}

TEST_F(VNCabCabinet, ReadsTheIniFileFromAPipe) {
    const std::string text = kInfo + kUnlock + "[Program]\r\nFile1=\"a.txt\",\"" + Native("out/piped.txt") + "\"\r\n";
    std::ofstream(Native("list.ini"), std::ios::binary) << text;
    // cat feeds vncab through a pipe, which tells no size.
    const std::vector<std::string> piped = {"-c", "cat \"$2\" | \"$0\" \"$1\" -x -i /dev/stdin", VNCAB_PROGRAM,
                                            Native("disk/media1.hdr"), Native("list.ini")};
    const VNCabRun run = RunVNCab(piped, m_root, m_root, "/bin/sh");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadNative(m_root / "out" / "piped.txt"), "alpha");
}

// Extraction saves nothing: like a listing, it works without layout.bin.
TEST_F(VNCabCabinet, ExtractsWithoutALayoutFile) {
    std::filesystem::remove(m_root / "disk" / "layout.bin");
    const VNCabRun run = Run({"-x", Ini(kUnlock + "[Program]\r\nFile1=\"a.txt\",\"" + Native("out/a.txt") + "\"\r\n")});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(ReadNative(m_root / "out" / "a.txt"), "alpha");
    EXPECT_FALSE(std::filesystem::exists(m_root / "disk" / "layout.bin"));
}

constexpr const char* kStrace = "/usr/bin/strace";

bool StraceCanTrace(const std::filesystem::path& folder) {
    const std::vector<std::string> probe = {"-f", "-o", "/dev/null", "/bin/true"};
    return std::filesystem::exists(kStrace) && RunVNCab(probe, folder, folder, kStrace).exitCode == 0;
}

// One call of a trace written by strace -f -y: its thread, its text from the
// call's name on, and the file of its first descriptor.
struct TracedCall {
    std::string thread;
    std::string text;
    std::string file;
};

std::vector<TracedCall> TracedCalls(const std::string& log) {
    std::vector<TracedCall> calls;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        TracedCall call;
        call.thread = line.substr(0, line.find(' '));
        call.text = line.substr(std::min(line.size(), line.find_first_not_of(' ', call.thread.size())));
        const size_t open = call.text.find('<');
        if (open != std::string::npos)
            call.file = call.text.substr(open + 1, call.text.find('>', open) - open - 1);
        calls.push_back(call);
    }
    return calls;
}

// Which call of that name the first call that matches is, counted in its
// thread from 1 as strace counts for an injection; 0 for none.
int NumberInItsThread(const std::vector<TracedCall>& calls, const std::string& name,
                      const std::function<bool(const TracedCall&)>& matches) {
    std::map<std::string, int> countByThread;
    for (const TracedCall& call : calls) {
        if (call.text.rfind(name + "(", 0) != 0)
            continue;
        const int number = ++countByThread[call.thread];
        if (matches(call))
            return number;
    }
    return 0;
}

// The disk fills up under the extraction: strace fails the write of the
// file's bytes. A first run, traced only, tells which write of its thread
// that is: the writes of other threads (the sanitizers' run-time ones too)
// come in any order.
TEST_F(VNCabCabinet, AFullDiskIsNamedWithTheFile) {
#ifdef VN_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizers' own writes, made in every thread, take the injected failure";
#endif
    if (!StraceCanTrace(m_root))
        GTEST_SKIP() << "strace cannot trace here";
    const auto traced = [&](const std::string& destination, const std::string& inject) {
        const std::string ini = Ini(kUnlock + "[Program]\r\nFile1=\"a.txt\",\"" + Native(destination) + "\"\r\n");
        std::vector<std::string> arguments = {"-f", "-o", Native("trace.log"), "-e", "trace=write"};
        if (!inject.empty())
            arguments.insert(arguments.end(), {"-e", inject});
        arguments.insert(arguments.end(), {VNCAB_PROGRAM, Native("disk/media1.hdr"), "-x", ini});
        return RunVNCab(arguments, m_root, m_root, kStrace);
    };
    const VNCabRun dry = traced("out/dry.txt", "");
    ASSERT_EQ(dry.exitCode, 0) << dry.errors;
    const int write = NumberInItsThread(TracedCalls(ReadNative(m_root / "trace.log")), "write", [](const TracedCall& call) {
        return call.text.find("\"alpha\"") != std::string::npos;
    });
    ASSERT_GT(write, 0);
    const VNCabRun run = traced("out/a.txt", "inject=write:error=ENOSPC:when=" + std::to_string(write));
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.errors, "\nNot extracted: the file \"a.txt\" of file group \"Program\": Cannot write '" +
                              Native("out/a.txt") + "': No space left on device\n");
    EXPECT_FALSE(std::filesystem::exists(m_root / "out" / "a.txt"));
}

// The disk fills up, or fails, under a save: the file being built is named,
// not its temporary, with the cause, and the cabinet stays as it was (the
// volume is cut to its size last). The volume's first write is the first to
// the temporary whose room the second fallocate made (the header's is made
// first).
TEST_F(VNCabCabinet, AFullOrFailingDiskUnderASaveIsNamedWithTheFile) {
#ifdef VN_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizers' own writes, made in every thread, take the injected failure";
#endif
    if (!StraceCanTrace(m_root))
        GTEST_SKIP() << "strace cannot trace here";
    std::ofstream(Native("new.txt")) << std::string(5000, 'n');
    const std::string ini = Ini(kUnlock + "[Program]\r\nFile1=\"new.txt\",\"" + Native("new.txt") + "\"\r\n");
    const auto traced = [&](const std::string& inject) {
        std::vector<std::string> arguments = {"-f", "-y", "-o", Native("trace.log"), "-e", "trace=write,fallocate,ftruncate"};
        if (!inject.empty())
            arguments.insert(arguments.end(), {"-e", inject});
        arguments.insert(arguments.end(), {VNCAB_PROGRAM, Native("disk/media1.hdr"), "-a", ini});
        return RunVNCab(arguments, m_root, m_root, kStrace);
    };
    const VNCabRun dry = traced("");
    ASSERT_EQ(dry.exitCode, 0) << dry.errors;
    const auto before = Snapshot(m_root / "disk");
    const std::vector<TracedCall> calls = TracedCalls(ReadNative(m_root / "trace.log"));
    std::vector<std::string> made;
    for (const TracedCall& call : calls)
        if (call.text.rfind("fallocate(", 0) == 0)
            made.push_back(call.file);
    ASSERT_GE(made.size(), 2u);
    const int write = NumberInItsThread(calls, "write", [&](const TracedCall& call) { return call.file == made[1]; });
    ASSERT_GT(write, 0);
    const std::string cabinetFile = Native("disk/media1.cab");
    const struct {
        std::string inject;
        int exitCode;
        std::string errors;
    } cases[] = {
        {"inject=write:error=ENOSPC:when=" + std::to_string(write), 132,
         "\nError:\tCannot write '" + cabinetFile + "': No space left on device\n\n"},
        {"inject=fallocate:error=ENOSPC:when=2", 135,
         "\nError:\tCould not create mapping of file '" + cabinetFile + "'\nNo space left on device\n\n"},
        {"inject=fallocate:error=ENOSPC:when=1", 135,
         "\nError:\tCould not create mapping of file '" + Native("disk/media1.hdr") + "'\nNo space left on device\n\n"},
        {"inject=ftruncate:error=EIO:when=1", 132, "\nError:\tCannot write '" + cabinetFile + "': Input/output error\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inject);
        const VNCabRun run = traced(c.inject);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.errors, c.errors);
        std::filesystem::remove(m_root / "trace.log");
        EXPECT_EQ(Snapshot(m_root / "disk"), before);
    }
}

// A failing run reports the engine's error and its number, and leaves every
// file of the disk as it was.
struct FailureCase {
    const char* name;
    std::function<void(const std::filesystem::path& disk)> damage;
    std::vector<std::string> options;
    std::string sections;
    int exitCode;
    std::string description;
};

class VNCabFailure : public VNCabCabinet, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(VNCabFailure, ReportsTheEngineErrorAndChangesNothing) {
    GetParam().damage(m_root / "disk");
    const auto before = Snapshot(m_root / "disk");
    std::vector<std::string> arguments = GetParam().options;
    arguments.push_back(Ini(GetParam().sections));
    const VNCabRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_EQ(run.errors.rfind("\nError:\t" + GetParam().description, 0), 0u) << run.errors;
    EXPECT_EQ(run.errors.substr(run.errors.size() - 2), "\n\n");
    // What a person reads names paths natively and has no carriage return.
    EXPECT_EQ(run.errors.find("C:\\"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find('\r'), std::string::npos) << run.errors;
    EXPECT_EQ(Snapshot(m_root / "disk"), before);
}

void Nothing(const std::filesystem::path&) {}

void Remove(const std::filesystem::path& disk, const char* name) { std::filesystem::remove(disk / name); }

void Truncate(const std::filesystem::path& disk, const char* name, size_t size) {
    std::filesystem::resize_file(disk / name, size);
}

const std::string kProgramFile = "[Program]\r\nFile1=\"a.txt\"\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, VNCabFailure,
    ::testing::Values(
        FailureCase{"NoCabinet", [](const auto& d) { Remove(d, "media1.hdr"); Remove(d, "media1.cab"); }, {"-x"},
                    "", 103, "Could not open CAB file"},
        FailureCase{"NoLayoutFile", [](const auto& d) { Remove(d, "layout.bin"); }, {"-r"}, "", 147,
                    "Could not load"},
        FailureCase{"DamagedLayoutFile", [](const auto& d) { Truncate(d, "layout.bin", 20); }, {"-a"}, "", 147,
                    "Could not load"},
        FailureCase{"NoSuchGroup", Nothing, {"-x"}, "[Program]\r\n[NoSuchGroup]\r\n", 120, ""},
        FailureCase{"NoSuchFile", Nothing, {"-r"}, "[Extras]\r\nFile1=\"missing.txt\"\r\n", 120, ""},
        FailureCase{"WrongComponentPassword", Nothing, {"-a"},
                    "[ComponentPasswords]\r\n<Data>\\Program=wrong\r\n\r\n" + kProgramFile, 148,
                    "Invalid password for feature"},
        FailureCase{"LockedComponent", Nothing, {"-x"}, kProgramFile, 149, "Access to feature(s) denied"},
        FailureCase{"MissingVolume", [](const auto& d) { Remove(d, "media1.cab"); }, {"-x"},
                    "[Extras]\r\nFile1=\"e.txt\",\"x.txt\"\r\n", 118, "Could not find CAB file"},
        FailureCase{"DamagedHeader", [](const auto& d) { Truncate(d, "media1.hdr", 100); }, {"-r"}, "", 112, ""},
        FailureCase{"MissingSource", Nothing, {"-a"}, "[Extras]\r\nFile1=\"n.txt\",\"missing.txt\"\r\n", 105,
                    "Could not find file"},
        FailureCase{"TooLongEntry", Nothing, {"-a"}, "[Extras]\r\nFile1=\"" + std::string(260, 'n') + "\"\r\n", 2,
                    "A file or path is longer than 259 characters"}),
    [](const auto& info) { return std::string(info.param.name); });

class VNCabProtectedMedia : public VNCabCabinet {
protected:
    VNCabProtectedMedia() { m_mediaPassword = "media"; }
};

TEST_F(VNCabProtectedMedia, NeedsTheMediaPassword) {
    VNCabRun run = Run({"-lx", "-i" + Native("list.ini")});
    EXPECT_EQ(run.exitCode, 142);
    EXPECT_FALSE(std::filesystem::exists(m_root / "list.ini"));
    run = Run({"-lx", "-pmedia", "-i" + Native("list.ini")});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(std::filesystem::exists(m_root / "list.ini"));
}

TEST_F(VNCabCabinet, AFailedExtractionLeavesTheDestinationAsItWas) {
    std::filesystem::create_directories(m_root / "cwd");
    std::ofstream(m_root / "cwd" / "x.txt") << "old";
    std::filesystem::remove(m_root / "disk" / "media1.cab");
    const VNCabRun run = Run({"-x", Ini("[Extras]\r\nFile1=\"e.txt\",\"x.txt\"\r\n")});
    EXPECT_EQ(run.exitCode, 118) << run.errors;
    EXPECT_EQ(ReadNative(m_root / "cwd" / "x.txt"), "old");
}

TEST_F(VNCabCabinet, AListingThatCannotBeWrittenGivesMessage11) {
    std::ofstream(Native("file")) << "in the way";
    const VNCabRun run = Run({"-l", "-i" + Native("file/list.ini")});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.errors.rfind("\nCould not open \"" + Native("file/list.ini") + "\"\n", 0), 0u) << run.errors;
}

TEST_F(VNCabCabinet, AFailedListingLeavesTheIniFileAsItWas) {
    std::ofstream(Native("list.ini")) << "keep";
    std::filesystem::remove(m_root / "disk" / "media1.hdr");
    const VNCabRun run = Run({"-l", "-i" + Native("list.ini")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(ReadNative(m_root / "list.ini"), "keep");
}

}  // namespace
