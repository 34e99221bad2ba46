// Saving cabinets as a client does it: the engine module loaded by file, a
// cabinet built and changed through late-bound calls, SaveAs and Save onto
// layouts in real folders, and every file of every saved cabinet read back,
// both from the saved object and from a fresh open, and compared.
#include "SaveClient.h"

#include "storage/CabinetFormat.h"

#include <algorithm>
#include <set>

namespace {

using namespace save_client;

class CABFileSaveAs : public save_client::SaveTest {};

// The round trips run with every form of path a client may hand the engine:
// the home form, native paths, and native paths relative to the current folder.
class CABFileRoundTrip : public save_client::SaveTest, public ::testing::WithParamInterface<PathForm> {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        UsePaths(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(PathForms, CABFileRoundTrip,
                         ::testing::Values(PathForm::home, PathForm::native, PathForm::relative),
                         [](const auto& info) { return NameOf(info.param); });

TEST_P(CABFileRoundTrip, ANewCabinetIsWrittenAndTheObjectStandsForIt) {
    IDispatchPtr cabinet = NewCabinet();
    AddComponent(cabinet, "Main", {"Program"});
    const Contents files = {{"Program", {{"a.txt", "alpha"}, {"sub\\b.bin", std::string(70000, 'b')}}}};
    AddFiles(cabinet, files);
    EXPECT_EQ(ComGet(cabinet, cabVersion).lVal, 0);

    const std::string firstGuid = SaveAs(cabinet, "out\\media", NewLayout("disks"));
    EXPECT_EQ(ComGet(cabinet, cabVersion).lVal, 0x01009500);
    EXPECT_NE(firstGuid, "{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(Text(ComGet(cabinet, cabName)), "media1.cab");
    ExpectContents(cabinet, files);
    ExpectContents(Open("disks\\media1.hdr"), files);

    const std::string secondGuid = SaveAs(cabinet, "out2\\media", NewLayout("disks2"));
    EXPECT_NE(firstGuid, secondGuid);
    ExpectContents(Open("disks2\\media1.hdr"), files);
}

TEST_P(CABFileRoundTrip, AddReplaceAndRemoveCarryTheRestOverFromTheOldVolumes) {
    IDispatchPtr cabinet = NewCabinet();
    AddComponent(cabinet, "Main", {"Program", "Help"});
    Contents files = {{"Program", {{"keep.txt", "kept"}, {"old.txt", "old"}, {"gone.txt", "gone"}}},
                      {"Help", {{"help.txt", std::string(5000, 'h')}}}};
    AddFiles(cabinet, files);
    SaveAs(cabinet, "first\\media", NewLayout("one"));

    IDispatchPtr reopened = Open("one\\media1.hdr");
    const Contents changes = {{"Program", {{"old.txt", "replaced"}, {"new\\added.txt", "added"}}}};
    AddFiles(reopened, changes);
    ComMethod(Files(reopened, "Program"), filesRemove, "gone.txt");
    files["Program"].erase("gone.txt");
    files["Program"]["old.txt"] = "replaced";
    files["Program"]["new\\added.txt"] = "added";

    SaveAs(reopened, "second\\media", NewLayout("two"));
    ExpectContents(reopened, files);
    ExpectContents(Open("two\\media1.hdr"), files);
}

TEST_P(CABFileRoundTrip, SaveOfMedia1HdrUsesTheBaseNameMedia) {
    IDispatchPtr cabinet = NewCabinet();
    AddComponent(cabinet, "Main", {"Program"});
    const Contents files = {{"Program", {{"a.txt", "alpha"}}}};
    AddFiles(cabinet, files);
    SaveAs(cabinet, "work\\media", NewLayout("disks"));

    IDispatchPtr reopened = Open("disks\\media1.hdr");
    ComMethod(reopened, cabSave, NewLayout("again"));
    EXPECT_TRUE(std::filesystem::exists(m_root / "again" / "media1.hdr"));
    EXPECT_TRUE(std::filesystem::exists(m_root / "again" / "media1.cab"));
    ExpectContents(Open("again\\media1.hdr"), files);
}

// A data-as-files folder is a folder below the disk folder, named in the
// form the client uses; the files are read back from under it.
TEST_P(CABFileRoundTrip, DataAsFilesLieUnderTheirFolder) {
    IDispatchPtr cabinet = NewCabinet();
    const IDispatchPtr loose = AddComponent(cabinet, "Loose", {"Program"});
    ComPut(loose, compDataAsFiles, true);
    ComPut(loose, compFolderOnCDROM, GetParam() == PathForm::home ? "loose\\deep" : "loose/deep");
    StoredPlain(cabinet, loose, "Program");
    const Contents files = {{"Program", {{"a.txt", "alpha"}, {"sub\\b.txt", "beta"}}}};
    AddFiles(cabinet, files);
    SaveAs(cabinet, "work\\media", NewLayout("disks"));
    EXPECT_EQ(ReadNative(m_root / "disks" / "loose" / "deep" / "a.txt"), "alpha");
    EXPECT_EQ(ReadNative(m_root / "disks" / "loose" / "deep" / "sub" / "b.txt"), "beta");
    ExpectContents(Open("disks\\media1.hdr"), files);
}

// Files go into the volumes compressed and scrambled as each scheme asks, and
// come out of them again, also when a later save carries them over.
struct SchemeCase {
    const char* name;
    int32_t engineVersionMS;
    const char* password;
};

class ScrambleSchemes : public save_client::SaveTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(ScrambleSchemes, CarryScrambledFilesOver) {
    IDispatchPtr cabinet = NewCabinet();
    ComPut(cabinet, cabEngineVersionMS, GetParam().engineVersionMS);
    if (*GetParam().password)
        ComMethod(cabinet, cabNewPassword, "", GetParam().password);
    AddComponent(cabinet, "Main", {"Program", "Raw"});
    ComPut(Group(cabinet, "Raw"), groupCompressed, false);
    Contents files = {{"Program", {{"a.txt", std::string(50000, 'a') + "end"}}}, {"Raw", {{"r.bin", "raw bytes"}}}};
    AddFiles(cabinet, files);
    SaveAs(cabinet, "one\\media", NewLayout("one"));

    IDispatchPtr reopened = Open("one\\media1.hdr", GetParam().password);
    ExpectContents(reopened, files);
    AddFiles(reopened, {{"Raw", {{"s.bin", "second"}}}});
    files["Raw"]["s.bin"] = "second";
    SaveAs(reopened, "two\\media", NewLayout("two"));
    ExpectContents(reopened, files);
    ExpectContents(Open("two\\media1.hdr", GetParam().password), files);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrambleSchemes,
                         ::testing::Values(SchemeCase{"Legacy", 0, ""}, SchemeCase{"LegacyPassword", 0x00060000, "secret"},
                                           SchemeCase{"Keyed", 0x00070001, "secret"},
                                           SchemeCase{"KeyedNoPassword", 0x00070001, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CABFileSaveAs, SaveOfACabinetNeverOpenedIsRefused) {
    IDispatchPtr cabinet = NewCabinet();
    AddComponent(cabinet, "Main", {"Program"});
    EXPECT_EQ(ErrorNumber([&] { ComMethod(cabinet, cabSave, NewLayout("disks")); }), 119);
    EXPECT_TRUE(Tree("").empty());
}

}  // namespace

namespace {

// A cabinet saved once onto the layout "old", reopened, ready to be changed.
class SavedCabinet : public save_client::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        IDispatchPtr first = NewCabinet();
        AddComponent(first, "Main", {"Program"});
        AddFiles(first, m_files);
        SaveAs(first, "old\\media", NewLayout("old"));
        m_cabinet = Open("old\\media1.hdr");
        m_old = Tree("old");
    }

    // The old cabinet's folder holds what the first save wrote, and the
    // cabinet opened from it reads back whole.
    void ExpectOldCabinetIntact() {
        EXPECT_EQ(Tree("old"), m_old);
        ExpectContents(Open("old\\media1.hdr"), m_files);
    }

    save_client::Contents m_files = {{"Program", {{"a.txt", "alpha"}, {"sub\\b.bin", std::string(40000, 'b')}}}};
    IDispatchPtr m_cabinet;
    std::map<std::string, std::string> m_old;
};

// How the source of a new file fails during the save.
struct SourceFault {
    const char* name;
    std::function<void(const std::filesystem::path&)> apply;
    bool duringTransfer;  // from the sink while the file is read, else before the save

    friend void PrintTo(const SourceFault& fault, std::ostream* out) { *out << fault.name; }
};

class SourceFaults : public SavedCabinet, public ::testing::WithParamInterface<SourceFault> {};

TEST_P(SourceFaults, EndTheSaveWithAnErrorAndLoseNothing) {
    const std::string source = Source(std::string(100000, 'n'));
    ComMethod(Files(m_cabinet, "Program"), save_client::filesAdd, "new.bin", source.c_str());
    const std::filesystem::path native = m_root / "sources" / std::to_string(m_sources);
    CRef<save_client::CEventSink> sink = Sink(m_cabinet);
    bool applied = false;
    if (GetParam().duringTransfer)
        sink->m_onProgress = [&](const std::string& file) {
            if (file == "new.bin" && !applied)
                GetParam().apply(native);
            applied = applied || file == "new.bin";
        };
    else
        GetParam().apply(native);

    EXPECT_EQ(ErrorNumber([&] { ComMethod(m_cabinet, save_client::cabSave, NewLayout("old")); }), 133);
    ExpectOldCabinetIntact();
    // The object still stands for the old cabinet: with the source mended it saves whole.
    sink->m_onProgress = nullptr;
    std::filesystem::remove_all(native);
    WriteNative(native, "mended");
    SaveAs(m_cabinet, "next\\media", NewLayout("next"));
    save_client::Contents expected = m_files;
    expected["Program"]["new.bin"] = "mended";
    ExpectContents(Open("next\\media1.hdr"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceFaults,
    ::testing::Values(SourceFault{"Missing", [](const std::filesystem::path& path) { std::filesystem::remove(path); }, false},
                      SourceFault{"Unreadable",
                                  [](const std::filesystem::path& path) {
                                      std::filesystem::remove(path);
                                      std::filesystem::create_directory(path);
                                  },
                                  false},
                      SourceFault{"Grows", [](const std::filesystem::path& path) { std::ofstream(path, std::ios::app) << "more"; }, true},
                      SourceFault{"Shrinks", [](const std::filesystem::path& path) { std::filesystem::resize_file(path, 10); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedCabinet, AnAbortLeavesTheDisksAsTheyWere) {
    AddFiles(m_cabinet, {{"Program", {{"c.txt", "gamma"}}}});
    CRef<save_client::CEventSink> sink = Sink(m_cabinet);
    sink->m_abortAfter = 0;

    EXPECT_EQ(ErrorNumber([&] { ComMethod(m_cabinet, save_client::cabSave, NewLayout("old")); }), 138);
    ExpectOldCabinetIntact();
}

// How a cabinet comes to hold file groups that no component lists, and the
// save that follows: a new cabinet saved as, or one opened and saved in place.
class UnlistedGroups;
struct UnlistedGroupsCase {
    const char* name;
    // Builds the cabinet; answers the one to save.
    IDispatchPtr (*build)(UnlistedGroups& test);
    bool inPlace;
};

void PrintTo(const UnlistedGroupsCase& c, std::ostream* out) { *out << c.name; }

// What every case's components list once the change is made, and what only
// the groups they do not list hold.
const Contents kListedFiles = {{"Program", {{"a.txt", "alpha"}, {"sub\\b.bin", Noise(70000, 1)}}},
                               {"Shared", {{"s.txt", "shared by Main and Extra"}}}};
const Contents kUnlistedFiles = {{"Extras", {{"x.txt", "extra"}}}, {"Deep", {{"d.bin", Noise(30000, 2)}}}};

class UnlistedGroups : public SaveTest, public ::testing::WithParamInterface<UnlistedGroupsCase> {
public:
    using SaveTest::AddComponent;
    using SaveTest::AddFiles;
    using SaveTest::ListGroup;
    using SaveTest::NewCabinet;
    using SaveTest::NewLayout;
    using SaveTest::Open;
    using SaveTest::SaveAs;

protected:
    std::set<std::string> GroupNames(IDispatch* cabinet) {
        std::set<std::string> names;
        const IDispatchPtr groups = Dispatch(ComGet(cabinet, cabFileGroups));
        for (LONG i = 1; i <= ComGet(groups, collCount).lVal; ++i)
            names.insert(Text(ComGet(Dispatch(ComGet(groups, collItem, i)), kGroupName)));
        return names;
    }

    static constexpr DISPID kGroupName = Tessaro40::IFileGroup::Name;
};

// The save takes the unlisted groups out of the cabinet, as the client that
// removed their component expects; the listed groups keep every file whole,
// and the unlisted ones' source files stay where they were.
TEST_P(UnlistedGroups, LeaveTheCabinetAtTheSaveAndTheRestStaysWhole) {
    const IDispatchPtr cabinet = GetParam().build(*this);
    const auto sourcesBefore = Tree("sources");
    const IDispatchPtr layout = NewLayout("saved");
    if (GetParam().inPlace)
        ComMethod(cabinet, cabSave, static_cast<IDispatch*>(layout));
    else
        SaveAs(cabinet, "saved\\media", layout);

    const std::set<std::string> listed = {"Program", "Shared"};
    EXPECT_EQ(GroupNames(cabinet), listed);
    ExpectContents(cabinet, kListedFiles);
    const IDispatchPtr reopened = Open("saved\\media1.hdr");
    EXPECT_EQ(GroupNames(reopened), listed);
    ExpectContents(reopened, kListedFiles);
    EXPECT_EQ(Tree("sources"), sourcesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, UnlistedGroups,
    ::testing::Values(
        UnlistedGroupsCase{"NewCabinetWithGroupsNoComponentLists",
                           [](UnlistedGroups& test) {
                               IDispatchPtr cabinet = test.NewCabinet();
                               test.AddComponent(cabinet, "Main", {"Program", "Shared"});
                               test.AddFiles(cabinet, kListedFiles);
                               test.AddFiles(cabinet, kUnlistedFiles);
                               return cabinet;
                           },
                           false},
        UnlistedGroupsCase{"ComponentsRemovedThenSaveInPlace",
                           [](UnlistedGroups& test) {
                               IDispatchPtr first = test.NewCabinet();
                               test.AddComponent(first, "Main", {"Program", "Shared"});
                               test.AddComponent(first, "Extra", {"Extras", "Shared"});
                               const IDispatchPtr parent = test.AddComponent(first, "Parent", {});
                               const IDispatchPtr child =
                                   Dispatch(ComMethod(Dispatch(ComGet(parent, compSubComponents)), collAdd, "Child"));
                               test.ListGroup(first, child, "Deep");
                               test.AddFiles(first, kListedFiles);
                               test.AddFiles(first, kUnlistedFiles);
                               test.SaveAs(first, "saved\\media", test.NewLayout("saved"));
                               IDispatchPtr opened = test.Open("saved\\media1.hdr");
                               const IDispatchPtr components = Dispatch(ComGet(opened, cabComponents));
                               ComMethod(components, collRemove, "Extra");
                               ComMethod(components, collRemove, "Parent");
                               return opened;
                           },
                           true}),
    [](const auto& info) { return std::string(info.param.name); });

// A header the engine would not open again is never moved in: here a branch
// deeper than a load takes, which a client can build, of components or of
// shell folders.
TEST_F(SavedCabinet, AHeaderThatWouldNotOpenFailsTheSaveBeforeAnythingMoves) {
    enum : DISPID { cabShellFolders = 8, folderSubFolders = 2 };
    const struct {
        const char* name;
        DISPID root;
        const char* top;  // the branch starts below this member of the root collection, or at the root
        DISPID below;
        int levels;
    } cases[] = {
        {"components", save_client::cabComponents, nullptr, save_client::compSubComponents, 65},
        {"shell folders", cabShellFolders, "Desktop", folderSubFolders, 131},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IDispatchPtr collection = Dispatch(ComGet(m_cabinet, c.root));
        if (c.top)
            collection = Dispatch(ComGet(Dispatch(ComGet(collection, save_client::collItem, c.top)), c.below));
        for (int level = 0; level < c.levels; ++level)
            collection = Dispatch(ComGet(Dispatch(ComMethod(collection, save_client::collAdd, "A")), c.below));
        EXPECT_NE(ErrorNumber([&] { ComMethod(m_cabinet, save_client::cabSave, NewLayout("old")); }), 0);
        ExpectOldCabinetIntact();
        m_cabinet = Open("old\\media1.hdr");
    }
}

// Neither the base path's folder nor the disks' folders stay after a save
// that failed or was aborted.
TEST_F(SavedCabinet, AFailedSaveLeavesNoFolderItMade) {
    CRef<save_client::CEventSink> sink = Sink(m_cabinet);
    sink->m_abortAfter = 0;
    EXPECT_EQ(ErrorNumber([&] { SaveAs(m_cabinet, "new\\sub\\media", NewLayout("out\\deep\\disk1", 20000)); }),
              138);
    EXPECT_FALSE(std::filesystem::exists(m_root / "new"));
    EXPECT_FALSE(std::filesystem::exists(m_root / "out"));
    ExpectOldCabinetIntact();
}

TEST_F(SavedCabinet, WithoutALayoutTheSaveFailsAndWritesNothing) {
    bool failed = false;
    try {
        ComMethod(m_cabinet, save_client::cabSave, _variant_t());
    } catch (const _com_error& error) {
        failed = FAILED(error.Error());
    }
    EXPECT_TRUE(failed);
    ExpectOldCabinetIntact();
    ExpectContents(m_cabinet, m_files);
}

}  // namespace

namespace {

using namespace save_client;

TEST_F(CABFileSaveAs, EventsFollowTheTreeAndASharedGroupGoesIntoTheVolumesOnceAndAsAPlainCopy) {
    IDispatchPtr cabinet = NewCabinet();
    const IDispatchPtr main = AddComponent(cabinet, "Main", {"Program"});
    const IDispatchPtr docs = Dispatch(ComMethod(Dispatch(ComGet(main, compSubComponents)), collAdd, "Docs"));
    Group(cabinet, "Help");
    ComMethod(Dispatch(ComGet(docs, compFileGroups)), collAdd, "Help");
    const IDispatchPtr loose = AddComponent(cabinet, "Loose", {"Program"});
    ComPut(loose, compDataAsFiles, true);
    ComPut(loose, compFolderOnCDROM, "loose");
    // The plain copy is stored as the group stores its data.
    StoredPlain(cabinet, main, "Program");
    const Contents files = {{"Program", {{"a.txt", "alpha"}, {"sub\\b.txt", "beta"}}}, {"Help", {{"h.txt", "help"}}}};
    AddFiles(cabinet, files);
    CRef<CEventSink> sink = Sink(cabinet);

    SaveAs(cabinet, "work\\media", NewLayout("disks"));
    EXPECT_EQ(sink->m_events,
              (std::vector<std::string>{"5:media1.hdr", "5:media1.cab", "2:Main", "3:Program", "4:a.txt", "4:b.txt",
                                        "2:Main\\Docs", "3:Help", "4:h.txt", "2:Loose", "3:Program", "4:a.txt",
                                        "4:b.txt"}));
    EXPECT_GT(sink->m_kBytesTransferred, -1);
    ExpectContents(cabinet, files);
    ExpectContents(Open("disks\\media1.hdr"), files);
    EXPECT_EQ(ReadNative(m_root / "disks" / "loose" / "a.txt"), "alpha");
    EXPECT_EQ(ReadNative(m_root / "disks" / "loose" / "sub" / "b.txt"), "beta");
}

TEST_F(CABFileSaveAs, QuickBuildCabinetsAreWrittenButNotReopened) {
    IDispatchPtr cabinet = NewCabinet(true);
    AddComponent(cabinet, "Main", {"Program"});
    AddFiles(cabinet, {{"Program", {{"a.txt", "alpha"}}}});
    SaveAs(cabinet, "work\\media", NewLayout("disks"));
    EXPECT_EQ(Text(ComGet(cabinet, cabName)), "");
    EXPECT_EQ(Text(ComGet(cabinet, cabPath)), "");
    EXPECT_TRUE(std::filesystem::exists(m_root / "disks" / "media1.hdr"));
    EXPECT_EQ(ErrorNumber([&] { Open("disks\\media1.hdr"); }), 141);
}

TEST_F(CABFileSaveAs, DataLessEntriesAndEmptyGroupsKeepTheirPlaceWithoutData) {
    IDispatchPtr cabinet = NewCabinet();
    AddComponent(cabinet, "Main", {"Program", "Empty"});
    AddFiles(cabinet, {{"Program", {{"a.txt", "alpha"}}}});
    ComMethod(Files(cabinet, "Program"), filesAdd, "folder\\", "");
    SaveAs(cabinet, "work\\media", NewLayout("disks"));
    const Contents expected = {{"Program", {{"a.txt", "alpha"}, {"folder\\", ""}}}};
    IDispatchPtr reopened = Open("disks\\media1.hdr");
    for (IDispatch* saved : {cabinet.GetInterfacePtr(), reopened.GetInterfacePtr()}) {
        ExpectContents(saved, expected);
        // An empty group's data-less placeholder descriptor is no file.
        EXPECT_EQ(ComGet(Files(saved, "Empty"), filesCount).lVal, 0);
    }
}

// A group whose last file is removed is empty in the cabinet saved and in
// every fresh open of it, however often it is saved again.
TEST_F(CABFileSaveAs, AGroupWhoseLastFileWasRemovedReopensEmpty) {
    IDispatchPtr cabinet = NewCabinet();
    AddComponent(cabinet, "Main", {"Program", "Other"});
    AddFiles(cabinet, {{"Program", {{"a.txt", "alpha"}}}, {"Other", {{"b.txt", "beta"}}}});
    SaveAs(cabinet, "work\\media", NewLayout("disks"));
    ComMethod(Files(cabinet, "Program"), filesRemove, "a.txt");
    for (int save = 1; save <= 2; ++save) {
        ComMethod(cabinet, cabSave, NewLayout("disks"));
        const Contents expected = {{"Program", {}}, {"Other", {{"b.txt", "beta"}}}};
        ExpectContents(cabinet, expected);
        ExpectContents(Open("disks\\media1.hdr"), expected);
    }
}

struct EngineURLCase {
    const char* given;
    const char* saved;
};

class EngineURLs : public SaveTest, public ::testing::WithParamInterface<EngineURLCase> {};

TEST_P(EngineURLs, EndInASlashOrBackslashAfterTheSave) {
    IDispatchPtr cabinet = NewCabinet();
    AddComponent(cabinet, "Main", {"Program"});
    ComPut(cabinet, cabEngineURL, GetParam().given);
    SaveAs(cabinet, "work\\media", NewLayout("disks"));
    EXPECT_EQ(Text(ComGet(cabinet, cabEngineURL)), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineURLs,
                         ::testing::Values(EngineURLCase{"http://host/engine", "http://host/engine/"},
                                           EngineURLCase{"http://host/engine/", "http://host/engine/"},
                                           EngineURLCase{"\\\\server\\engine\\", "\\\\server\\engine\\"},
                                           EngineURLCase{"", "/"}));

// The engine's address that a save stores last among the paths is no path of
// the cabinet: opened and saved in place again and again, the table keeps its
// size.
TEST_F(CABFileSaveAs, OpenAndSaveCyclesKeepThePathCount) {
    IDispatchPtr cabinet = NewCabinet();
    AddComponent(cabinet, "Main", {"Program"});
    const Contents files = {{"Program", {{"a.txt", "alpha"}, {"sub\\b.txt", "beta"}}}};
    AddFiles(cabinet, files);
    SaveAs(cabinet, "work\\media", NewLayout("disks"));
    cabinet = nullptr;
    const auto pathCount = [&] {
        const std::string header = ReadNative(m_root / "disks" / "media1.hdr");
        return LoadLE<WORD>(reinterpret_cast<const BYTE*>(header.data()) + CABDescriptor::FileOffset +
                            CABDescriptor::PathCount.at);
    };
    const WORD saved = pathCount();
    for (int cycle = 1; cycle <= 3; ++cycle) {
        IDispatchPtr reopened = Open("disks\\media1.hdr");
        ComMethod(reopened, cabSave, NewLayout("disks"));
        EXPECT_EQ(pathCount(), saved) << "cycle " << cycle;
    }
    ExpectContents(Open("disks\\media1.hdr"), files);
}

// A web group's new files with Misc "BuildHttpFiles" become plain files at
// their own place in the disk folder; with any other Misc they are web files
// that no disk folder or volume holds.
struct WebCase {
    const char* misc;
    bool plainFile;
};

class WebFiles : public SaveTest, public ::testing::WithParamInterface<WebCase> {};

TEST_P(WebFiles, AreBuiltAsTheGroupsMiscAsks) {
    IDispatchPtr cabinet = NewCabinet();
    const IDispatchPtr main = AddComponent(cabinet, "Main", {"Program", "Web"});
    ComPut(Group(cabinet, "Web"), groupHTTP, "http://host/web");
    ComPut(Group(cabinet, "Web"), groupMisc, GetParam().misc);
    StoredPlain(cabinet, main, "Web");
    AddFiles(cabinet, {{"Program", {{"a.txt", "alpha"}}}, {"Web", {{"pages\\index.htm", "<html/>"}}}});
    SaveAs(cabinet, "work\\media", NewLayout("disks"));
    EXPECT_EQ(std::filesystem::exists(m_root / "disks" / "pages" / "index.htm"), GetParam().plainFile);
    if (GetParam().plainFile) {
        EXPECT_EQ(ReadNative(m_root / "disks" / "pages" / "index.htm"), "<html/>");
    }
    ExpectContents(Open("disks\\media1.hdr"), {{"Program", {{"a.txt", "alpha"}}}});
    EXPECT_EQ(ComGet(Files(cabinet, "Web"), filesCount).lVal, 1);

    // Saved again, the web file comes from the old cabinet, which holds no
    // data of it: its facts go through web mode into no volume.
    IDispatchPtr reopened = Open("disks\\media1.hdr");
    SaveAs(reopened, "work2\\media", NewLayout("again"));
    EXPECT_FALSE(std::filesystem::exists(m_root / "again" / "pages" / "index.htm"));
    ExpectContents(reopened, {{"Program", {{"a.txt", "alpha"}}}});
    const IDispatchPtr page = Dispatch(ComGet(Files(Open("again\\media1.hdr"), "Web"), filesItem, "pages\\index.htm"));
    EXPECT_EQ(ComGet(page, fileSize).lVal, 7);
}

INSTANTIATE_TEST_SUITE_P(Cases, WebFiles,
                         ::testing::Values(WebCase{"BuildHttpFiles", true}, WebCase{"buildhttpfiles", false},
                                           WebCase{"", false}));

// A file that cannot be written is named in the description, natively, with
// the cause, which the system error text gives alone.
TEST_F(CABFileSaveAs, AnExtractionThatCannotWriteNamesTheFileAndTheCause) {
    IDispatchPtr cabinet = NewCabinet();
    AddComponent(cabinet, "Main", {"Program"});
    const Contents files = {{"Program", {{"a.txt", "alpha"}}}};
    AddFiles(cabinet, files);
    SaveAs(cabinet, "work\\media", NewLayout("disks"));
    WriteNative(m_root / "blocker", "a file where a folder should be");
    const IDispatchPtr item = Dispatch(ComGet(Files(cabinet, "Program"), filesItem, "a.txt"));
    const std::string destination = Home("blocker\\out\\a.txt");
    EXPECT_EQ(ErrorNumber([&] { ComMethod(item, fileExtractTo, destination.c_str()); }), 132);
    const IDispatchPtr error = Dispatch(ComGet(m_engine, engineError));
    EXPECT_EQ(Text(ComGet(error, errorDescription)), "Cannot write '" + Native("blocker/out/a.txt") + "': Not a directory");
    EXPECT_EQ(Text(ComGet(error, errorSystemError)), "Not a directory");
}

// A file's name is later joined below a folder: one that is rooted, has a
// drive or a ".." unit, or names no file while it has data, is refused when
// it is added, with its name in the description, and nothing is added. An
// empty name, which nothing could name again, is refused with or without data.
TEST_F(CABFileSaveAs, AddRefusesNamesThatLeaveTheirFolder) {
    IDispatchPtr cabinet = NewCabinet();
    AddComponent(cabinet, "Main", {"Program"});
    const IDispatchPtr files = Files(cabinet, "Program");
    const std::string source = Source("data");
    struct Case {
        const char* name;
        bool withData;
        bool refused;
    } cases[] = {
        {"..\\x.txt", true, true},   {"a\\..\\..\\x", true, true}, {"a/../x", true, true},
        {"\\x.txt", true, true},     {"/x.txt", true, true},       {"C:x.txt", true, true},
        {"c:\\x.txt", true, true},   {"dir\\", true, true},       {"", true, true},
        {".", true, true},           {"dir\\..", true, true},      {"dir/.", true, true},
        {"..\\docs\\", false, true}, {"\\docs\\", false, true},
        {"a.txt", true, false},      {"sub\\b.txt", true, false},  {"..a\\b..", true, false},
        {"docs\\", false, false},    {"", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LONG before = ComGet(files, filesCount).lVal;
        const LONG error = ErrorNumber([&] { ComMethod(files, filesAdd, c.name, c.withData ? source.c_str() : ""); });
        EXPECT_EQ(error, c.refused ? 119 : 0);
        EXPECT_EQ(ComGet(files, filesCount).lVal, before + (c.refused ? 0 : 1));
        if (c.refused) {
            const std::string description = Text(ComGet(Dispatch(ComGet(m_engine, engineError)), errorDescription));
            const std::string named = *c.name ? std::string("'") + c.name + "'" : "the file name is empty";
            EXPECT_NE(description.find(named), std::string::npos) << description;
        }
    }
}

// Names that would put a plain file outside its disk folder are refused
// before anything is written: a file's name when it is added, a folder
// when the cabinet is saved.
struct EscapeCase {
    const char* name;
    const char* folder;  // FolderOnCDROM of a data-as-files component, or none
    const char* file;    // the new file of a "BuildHttpFiles" web group, or none
};

class Escapes : public SaveTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(Escapes, AreRefusedAndWriteNothing) {
    IDispatchPtr cabinet = NewCabinet();
    if (GetParam().folder) {
        const IDispatchPtr loose = AddComponent(cabinet, "Loose", {"Program"});
        ComPut(loose, compDataAsFiles, true);
        ComPut(loose, compFolderOnCDROM, GetParam().folder);
        AddFiles(cabinet, {{"Program", {{"escaped.txt", "out"}}}});
    } else {
        AddComponent(cabinet, "Main", {"Web"});
        ComPut(Group(cabinet, "Web"), groupHTTP, "http://host/web");
        ComPut(Group(cabinet, "Web"), groupMisc, "BuildHttpFiles");
    }
    const std::string source = Source("out");
    const auto before = Tree("");
    EXPECT_EQ(ErrorNumber([&] {
                  if (GetParam().file)
                      ComMethod(Files(cabinet, "Web"), filesAdd, GetParam().file, source.c_str());
                  SaveAs(cabinet, "lay\\work\\media", NewLayout("lay\\disks"));
              }),
              119);
    EXPECT_EQ(Tree(""), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, Escapes,
                         ::testing::Values(EscapeCase{"FolderUp", "..\\..\\escape", nullptr},
                                           EscapeCase{"FolderInside", "sub\\..\\..\\..\\escape", nullptr},
                                           EscapeCase{"FolderRooted", "\\escape", nullptr},
                                           EscapeCase{"FolderDrive", "C:escape", nullptr},
                                           EscapeCase{"WebFileUp", nullptr, "..\\..\\escape.htm"},
                                           EscapeCase{"WebFileSlashes", nullptr, "../../escape.htm"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

using namespace save_client;

// Two components A and B, one plain-stored group each, saved onto disks of
// kDiskSize bytes.
class VolumeRules : public SaveTest {
protected:
    static constexpr LONG kDiskSize = 100000;

    IDispatchPtr Cabinet(size_t aSize, const std::vector<DISPID>& aFlags, const std::vector<DISPID>& bFlags) {
        IDispatchPtr cabinet = NewCabinet();
        const IDispatchPtr a = AddComponent(cabinet, "A", {"GA"});
        const IDispatchPtr b = AddComponent(cabinet, "B", {"GB"});
        StoredPlain(cabinet, a, "GA");
        StoredPlain(cabinet, b, "GB");
        for (DISPID flag : aFlags)
            ComPut(a, flag, true);
        for (DISPID flag : bFlags)
            ComPut(b, flag, true);
        m_files = {{"GA", {{"a.bin", std::string(aSize, 'a')}}}, {"GB", {{"b.bin", std::string(100, 'b')}}}};
        AddFiles(cabinet, m_files);
        return cabinet;
    }

    // The size of A's file that leaves disk 1 with exactly 0 bytes free: the
    // disk's free bytes less the header file in whole clusters and the
    // volume's 512-byte header.
    size_t FillingSize() {
        SaveAs(Cabinet(1, {}, {}), "probe\\work\\media", NewLayout("probe\\disk1"));
        const IDispatchPtr layout = NewLayout("sized\\disk1", kDiskSize);
        const auto cluster = static_cast<size_t>(ComGet(layout, layoutClusterSize).lVal);
        const IDispatchPtr disk = Dispatch(ComGet(Dispatch(ComGet(layout, layoutDisks)), collItem, int16_t{1}));
        const auto free = static_cast<size_t>(ComGet(disk, diskFreeBytes).lVal);
        const size_t header = std::filesystem::file_size(m_root / "probe" / "disk1" / "media1.hdr");
        return free - (header + cluster - 1) / cluster * cluster - 512;
    }

    Contents m_files;
};

struct VolumeCase {
    const char* name;
    std::vector<DISPID> aFlags;
    std::vector<DISPID> bFlags;
    int aSize;  // bytes; 0: exactly what fills disk 1, below 0: that many more
    std::set<std::string> written;
    bool newVolumeBeforeB;  // B's component opens a volume before its first file

    friend void PrintTo(const VolumeCase& row, std::ostream* out) { *out << row.name; }
};

class VolumeRuleCases : public VolumeRules, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeRuleCases, PlaceEachComponentsData) {
    const VolumeCase& row = GetParam();
    const size_t aSize = row.aSize > 0 ? static_cast<size_t>(row.aSize) : FillingSize() - row.aSize;
    IDispatchPtr cabinet = Cabinet(aSize, row.aFlags, row.bFlags);
    CRef<CEventSink> sink = Sink(cabinet);
    SaveAs(cabinet, "lay\\work\\media", NewLayout("lay\\disk1", kDiskSize));

    std::set<std::string> written;
    for (const auto& [file, facts] : Tree("lay"))
        written.insert(file);
    EXPECT_EQ(written, row.written);
    ExpectContents(Open("lay\\disk1\\media1.hdr"), m_files);
    const auto b = std::find(sink->m_events.begin(), sink->m_events.end(), "2:B");
    ASSERT_NE(b, sink->m_events.end());
    EXPECT_EQ(*(b + 1), row.newVolumeBeforeB ? "5:media2.cab" : "3:GB");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VolumeRuleCases,
    ::testing::Values(
        VolumeCase{"Together", {}, {}, 1000, {"disk1/media1.hdr", "disk1/media1.cab"}, false},
        VolumeCase{"SplitBefore", {}, {compSplitBefore}, 1000,
                   {"disk1/media1.hdr", "disk1/media1.cab", "disk1/media2.cab"}, true},
        VolumeCase{"SplitAfter", {compSplitAfter}, {}, 1000,
                   {"disk1/media1.hdr", "disk1/media1.cab", "disk1/media2.cab"}, false},
        VolumeCase{"FullDisk", {}, {}, 0, {"disk1/media1.hdr", "disk1/media1.cab", "Disk2/media2.cab"}, true},
        // The component does not open the next disk; its file then starts there.
        VolumeCase{"FullDiskSplitBeforeNotAllowed", {}, {compSplitBeforeNotAllowed}, 0,
                   {"disk1/media1.hdr", "disk1/media1.cab", "Disk2/media2.cab"}, false},
        VolumeCase{"SplitOverTwoDisks", {}, {}, -5000, {"disk1/media1.hdr", "disk1/media1.cab", "Disk2/media2.cab"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VolumeRules, DataAsFilesThatFitNoDiskFailWithMediaTooSmall) {
    IDispatchPtr cabinet = Cabinet(kDiskSize + 1, {compDataAsFiles}, {});
    const LONG error = ErrorNumber([&] { SaveAs(cabinet, "lay\\work\\media", NewLayout("lay\\disk1", kDiskSize)); });
    EXPECT_EQ(error, 129);
    EXPECT_EQ(Text(ComGet(Dispatch(ComGet(m_engine, engineError)), errorDescription)),
              "Media too small. Could not fit 'A' on disk 2");
    EXPECT_TRUE(Tree("lay").empty());
}

}  // namespace
