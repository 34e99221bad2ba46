#include "FileCabinet.h"

#include "Tessaro/storage/StorageTestSupport.h"

#include <cstring>

namespace {

// DISPIDs of IFileGroup.
enum : DISPID {
    idFiles = 0,
    idOperatingSystems = 1,
    idLanguages = 2,
    idFTP = 3,
    idHTTP = 4,
    idMisc = 5,
    idPotentiallyLocked = 6,
    idSelfRegistering = 7,
    idShared = 8,
    idCompressionEngine = 9,
    idName = 10,
    idSize = 11,
    idSizeInLib = 12,
    idCompressed = 13,
    idStyle = 14,
    idDestFolder = 15,
    idOverwrite = 16,
    idSizeHigh = 17,
    idSizeInLibHigh = 18,
    idUninstallable = 19,
    idFindFiles = 20,
    idDotNetAssembly = 21,
    idOSFlavors = 22,
};

struct FieldCase {
    DISPID id;
    _variant_t value;
};

_variant_t Style(WORD style) { return _variant_t(static_cast<short>(style)); }

class FileGroupTest : public FileModelTest {};

TEST_F(FileGroupTest, ANewGroupHasItsDefaults) {
    IDispatch* group = AddGroup("Program");
    const FieldCase defaults[] = {
        {idStyle, Style(fgCompressed)}, {idOverwrite, I4(544)}, {idPotentiallyLocked, true},
        {idSelfRegistering, true},      {idUninstallable, true}, {idShared, false},
        {idCompressed, true},           {idSize, I4(0)},         {idSizeInLib, I4(0)},
        {idName, "Program"},            {idDestFolder, ""},      {idDotNetAssembly, I4(0)},
    };
    for (const FieldCase& field : defaults)
        EXPECT_EQ(ComGet(group, field.id), field.value) << "DISPID " << field.id;
    EXPECT_EQ(ComGet(Files(group), 1), I4(0));
}

// Every field a client sets comes back from the stored record, and the style
// flags follow the boolean fields.
TEST_F(FileGroupTest, TheRecordKeepsEveryField) {
    IDispatch* group = AddGroup("Program");
    const FieldCase fields[] = {
        {idOperatingSystems, "NT"}, {idLanguages, "0009"},        {idFTP, "ftp://x"},
        {idHTTP, "http://x"},       {idMisc, "misc text"},        {idPotentiallyLocked, false},
        {idSelfRegistering, false}, {idShared, true},             {idCompressionEngine, "zip"},
        {idDestFolder, "<TARGETDIR>\\bin"}, {idOverwrite, I4(7)}, {idUninstallable, false},
        {idDotNetAssembly, I4(-2)}, {idOSFlavors, I4(0x12345)},   {idCompressed, false},
    };
    for (const FieldCase& field : fields)
        ComPut(group, field.id, field.value);
    AddFile(group, "a.txt", "src/a.txt", "abc");
    const CRef<CCABFile> loaded = SaveAndLoad();
    IDispatch* stored = Group(*loaded, "PROGRAM");
    for (const FieldCase& field : fields)
        EXPECT_EQ(ComGet(stored, field.id), field.value) << "DISPID " << field.id;
    EXPECT_EQ(ComGet(stored, idStyle), Style(fgShared | fgNotUninstallable));
    EXPECT_EQ(ComGet(stored, idName), _variant_t("Program"));
    EXPECT_EQ(ComGet(stored, idSize), I4(3));
}

// The group owns one descriptor, without data, in the root folder; it is
// no file, and the group reads back empty, as it was before the save.
TEST_F(FileGroupTest, AnEmptyGroupIsStoredWithOneEntryWithoutDataAndReadsEmpty) {
    IDispatch* empty = AddGroup("Empty");
    const std::string path = SaveHeader(*cabinet, "media");
    EXPECT_EQ(ComGet(Files(empty), 1), I4(0));
    CMediaLibraryRead reader;
    reader.Open(path.c_str(), "");
    const CRecordView record = reader.FindFileGroup("Empty");
    ASSERT_EQ(record.Get(FileGroupRecord::FirstFile), record.Get(FileGroupRecord::LastFile));
    const CRecordView descriptor = reader.GetFileDescriptor(static_cast<LONG>(record.Get(FileGroupRecord::FirstFile)));
    EXPECT_TRUE(descriptor.Get(FileDescriptor::Flags) & FileDescriptor::NoData);
    const CRef<CCABFile> loaded = Load(path);
    EXPECT_EQ(ComGet(Files(Group(*loaded, "Empty")), 1), I4(0));
}

TEST_F(FileGroupTest, AKeyMetTwiceKeepsTheLaterDescriptor) {
    IDispatch* group = AddGroup("Program");
    AddFile(group, "a.txt", "src/a.txt", "first");
    AddFile(group, "b.txt", "src/b.txt", "second!");
    // Both descriptors end up with the name a.txt.
    const std::string path = SaveHeader(*cabinet, "media", [](DWORD, CMediaDir::FileDescriptorBytes&) {});
    std::string bytes = Read("media1.hdr");
    const size_t at = bytes.rfind("b.txt");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'a';
    Write("media1.hdr", bytes);
    const CRef<CCABFile> loaded = Load(path);
    IDispatch* files = Files(Group(*loaded, "Program"));
    ASSERT_EQ(ComGet(files, 1), I4(1));
    EXPECT_EQ(ComGet(Keep(ComGet(files, 5, "a.txt")), 5), I4(7));
}

// The run of descriptors a stored group owns must lie in the table; a first
// index above the last stores an empty group.
class FileGroupRuns : public FileGroupTest, public ::testing::WithParamInterface<std::pair<DWORD, DWORD>> {
protected:
    std::string SaveWithRun() {
        IDispatch* group = AddGroup("Program");
        AddFile(group, "a.txt", "src/a.txt", "a");
        AddFile(group, "b.txt", "src/b.txt", "b");
        const std::string path = SaveHeader(*cabinet, "media");
        CMediaLibraryRead reader;
        reader.Open(path.c_str(), "");
        const DWORD record = CABDescriptor::FileOffset + reader.FindFileGroup("Program").GetOffset();
        std::string bytes = Read("media1.hdr");
        StoreLE<DWORD>(reinterpret_cast<BYTE*>(&bytes[record + FileGroupRecord::FirstFile.at]), GetParam().first);
        StoreLE<DWORD>(reinterpret_cast<BYTE*>(&bytes[record + FileGroupRecord::LastFile.at]), GetParam().second);
        Write("media1.hdr", bytes);
        return path;
    }
};
using FileGroupRunsOutside = FileGroupRuns;
using FileGroupRunsReversed = FileGroupRuns;

TEST_P(FileGroupRunsOutside, IsCorrupt) {
    const std::string path = SaveWithRun();
    EXPECT_EQ(ErrorOf([&] { Load(path); }), errCABCorrupted);
}

TEST_P(FileGroupRunsReversed, HoldsNoFiles) {
    const CRef<CCABFile> loaded = Load(SaveWithRun());
    EXPECT_EQ(ComGet(Files(Group(*loaded, "Program")), 1), I4(0));
}

INSTANTIATE_TEST_SUITE_P(Runs, FileGroupRunsOutside,
                         ::testing::Values(std::pair<DWORD, DWORD>{0, 2}, std::pair<DWORD, DWORD>{2, 2},
                                           std::pair<DWORD, DWORD>{0, 0xFFFFFFFF}));
INSTANTIATE_TEST_SUITE_P(Runs, FileGroupRunsReversed,
                         ::testing::Values(std::pair<DWORD, DWORD>{1, 0}, std::pair<DWORD, DWORD>{0xFFFFFFFF, 0}));

struct MaskCase {
    const char* name;
    const char* mask;
    bool matches;
};
void PrintTo(const MaskCase& example, std::ostream* out) { *out << example.name << " ~ " << example.mask; }

class MatchMaskExamples : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MatchMaskExamples, FollowTheWildcardRules) {
    const MaskCase& example = GetParam();
    EXPECT_EQ(CFileGroup::MatchMask(example.name, example.mask), example.matches)
        << example.name << " against " << example.mask;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, MatchMaskExamples,
    ::testing::Values(MaskCase{"readme", "*", true}, MaskCase{"readme.txt", "*", false},
                      MaskCase{"readme.txt", "*.*", true}, MaskCase{"readme", "*.*", true},
                      MaskCase{"", "*.*", true}, MaskCase{"a.b.TXT", "*.txt", true},
                      MaskCase{"a.txt.bak", "*.txt", false}, MaskCase{"notes.TxT", "*.TXT", true},
                      MaskCase{"abc", "a?c", true}, MaskCase{"ac", "a?c", true}, MaskCase{"abbc", "a?c", false},
                      MaskCase{"a.c", "a?c", false}, MaskCase{"abc", "abc.*", true}, MaskCase{"abc", "abc.", true},
                      MaskCase{"abd", "abc", false}, MaskCase{"ab", "abc", false}, MaskCase{"abc", "ab", false},
                      MaskCase{"readme", "*.?", true}, MaskCase{"readme", "*.t", false},
                      MaskCase{"ÄRGER.txt", "ärger.*", false}, MaskCase{"ärger.txt", "ärger.*", true},
                      MaskCase{"x.txt", "??x.txt", true}));

// Each '?' may stand for a character or for none: tried naively, a long row
// of them doubles the work per '?'. This one must come back at all.
TEST(MatchMaskTest, AHostileMaskEndsQuickly) {
    const std::string name(200, 'a');
    const std::string mask = std::string(300, '?') + "b";
    EXPECT_FALSE(CFileGroup::MatchMask(name.c_str(), mask.c_str()));
    EXPECT_TRUE(CFileGroup::MatchMask(name.c_str(), std::string(300, '?').c_str()));
    const std::string stars = std::string(5000, '*') + ".*";
    EXPECT_TRUE(CFileGroup::MatchMask("a.b", stars.c_str()));
}

struct FindCase {
    const char* mask;
    int32_t includeSubdirs;
    std::vector<std::string> names;
};
void PrintTo(const FindCase& find, std::ostream* out) { *out << find.mask << " " << find.includeSubdirs; }

class FindFiles : public FileGroupTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindFiles, MatchesTheLastPartOfEachName) {
    IDispatch* group = AddGroup("Program");
    AddFile(group, "readme", "src/readme", "1");
    AddFile(group, "setup.exe", "src/setup.exe", "2");
    AddFile(group, "bin\\app.exe", "src/app.exe", "3");
    AddFile(group, "bin\\tool", "src/tool", "4");
    ComMethod(Files(group), 2, "docs\\", "");
    const FindCase& find = GetParam();
    IDispatch* found = Keep(ComMethod(group, idFindFiles, find.mask, I4(find.includeSubdirs)));
    std::vector<std::string> names;
    for (int32_t i = 1; i <= static_cast<int32_t>(ComGet(found, 1)); ++i)
        names.emplace_back(Text(ComGet(Keep(ComGet(found, 5, I4(i))), 0)));
    EXPECT_EQ(names, find.names);
    EXPECT_EQ(Object(ComGet(found, 1001)), group);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, FindFiles,
    ::testing::Values(FindCase{"*", 0, {"readme"}}, FindCase{"*", 1, {"readme", "bin\\tool", "docs\\"}},
                      FindCase{"*.*", 0, {"readme", "setup.exe"}},
                      FindCase{"*.*", 1, {"readme", "setup.exe", "bin\\app.exe", "bin\\tool", "docs\\"}},
                      FindCase{"*.EXE", 1, {"setup.exe", "bin\\app.exe"}}, FindCase{"s?tup.*", 0, {"setup.exe"}},
                      FindCase{"nothing", 1, {}}));

TEST_F(FileGroupTest, FoundItemsAreTheGroupsOwn) {
    IDispatch* group = AddGroup("Program");
    IDispatch* item = AddFile(group, "bin\\app.exe", "src/app.exe", "3");
    IDispatch* found = Keep(ComMethod(group, idFindFiles, "*.exe", I4(1)));
    EXPECT_EQ(Object(ComGet(found, 5, I4(1))), item);
}

TEST_F(FileGroupTest, ReferencesListAGroupOnceAndLoseItWhenItIsRemoved) {
    AddGroup("Program");
    AddGroup("Help");
    const CRef<CTestComponent> component = NewComponent("Main", {"Program", "PROGRAM", "Help"});
    IDispatch* refs = component->FileGroupsDispatch();
    EXPECT_EQ(ComGet(refs, 1003), I4(2));
    ComMethod(refs, 1, Group(*cabinet, "Program"));
    EXPECT_EQ(ComGet(refs, 1003), I4(2));
    EXPECT_EQ(Failure([&] { ComMethod(refs, 1, component->GetIDispatch(FALSE)); }).first, errInvalidArgument);
    EXPECT_EQ(Failure([&] { ComMethod(refs, 1005, "None"); }).first, errItemAlreadyInCollection);
    ComMethod(Groups(), 1004, "Program");
    EXPECT_EQ(ComGet(refs, 1003), I4(1));
    EXPECT_EQ(Text(ComGet(Keep(ComGet(refs, 1006)), 0)), "\t\t\"Help\"\r\n");
}

TEST_F(FileGroupTest, LockedComponentsGuardCompressedAndReferences) {
    IDispatch* group = AddGroup("Program");
    const CRef<CTestComponent> first = NewComponent("Main\\One", {"Program"});
    const CRef<CTestComponent> second = NewComponent("Two", {"Program"});
    first->SetAccessible(false);
    ComPut(group, idCompressed, false);
    second->SetAccessible(false);
    try {
        ComPut(group, idCompressed, true);
        ADD_FAILURE() << "a put through locked components";
    } catch (const _com_error& failure) {
        EXPECT_EQ(failure.WCode(), errComponentAccessDenied);
        EXPECT_EQ(CString(static_cast<const char*>(_bstr_t(failure.Description()))),
                  "Access to feature(s) denied: Main\\One, Two");
        EXPECT_EQ(CString(static_cast<const char*>(_bstr_t(failure.Source()))), "CAB Engine");
    }
    EXPECT_EQ(error->GetError().Source, "Main\\One\nTwo");
    EXPECT_EQ(ComGet(group, idCompressed), _variant_t(false));
    const CRef<CTestComponent> third = NewComponent("Three");
    EXPECT_EQ(Failure([&] { ComMethod(third->FileGroupsDispatch(), 1, group); }).first, errComponentAccessDenied);
    EXPECT_EQ(ComGet(third->FileGroupsDispatch(), 1003), I4(0));
}

// A save marks every group, the components' records unmark those they
// write, and the rest leave the cabinet and every reference collection.
TEST_F(FileGroupTest, ASaveDropsTheGroupsNoComponentWrites) {
    AddGroup("Kept");
    AddGroup("Dropped");
    const CRef<CTestComponent> owner = NewComponent("Owner", {"Dropped"});
    CFileGroups& groups = cabinet->GetFileGroups();
    groups.MarkAll(true);
    CMediaDir builder;
    groups.Find("Kept")->WriteRecord(builder);
    groups.RemoveMarked();
    EXPECT_EQ(ComGet(Groups(), 1003), I4(1));
    EXPECT_NE(groups.Find("Kept"), nullptr);
    EXPECT_EQ(groups.Find("Dropped"), nullptr);
    EXPECT_EQ(ComGet(owner->FileGroupsDispatch(), 1003), I4(0));
}

TEST_F(FileGroupTest, RefreshTakesTheReopenedHeader) {
    IDispatch* group = AddGroup("Program");
    AddFile(group, "a.txt", "src/a.txt", "abc");
    const CRef<CCABFile> loaded = SaveAndLoad();
    IDispatch* item = Keep(ComGet(Files(Group(*loaded, "Program")), 5, "a.txt"));
    AddFile(group, "b.txt", "src/b.txt", "defgh");
    const std::string again = SaveHeader(*cabinet, "again", [](DWORD index, CMediaDir::FileDescriptorBytes& bytes) {
        bytes[FileDescriptor::Digest.at] = static_cast<BYTE>(0xA0 + index);
    });
    loaded->GetReader().Open(again.c_str(), "");
    loaded->GetFileGroups().RefreshAll();
    EXPECT_EQ(ComGet(Group(*loaded, "Program"), idSize), I4(8));
    EXPECT_EQ(Text(ComGet(item, 8)), "000000a0-0000-0000-0000-000000000000");
    const CFileGroup::Statistics statistics = loaded->GetFileGroups().Find("Program")->GetStatistics();
    EXPECT_EQ(statistics.files, 1u);
    EXPECT_EQ(statistics.size, 8u);
}

TEST_F(FileGroupTest, TheSizeInLibraryLineComesOnlyWithStoredBytes) {
    AddGroup("Program");
    const std::string path = SaveHeader(*cabinet, "media");
    CMediaLibraryRead reader;
    reader.Open(path.c_str(), "");
    const DWORD record = CABDescriptor::FileOffset + reader.FindFileGroup("Program").GetOffset();
    std::string bytes = Read("media1.hdr");
    StoreLE<ULONGLONG>(reinterpret_cast<BYTE*>(&bytes[record + FileGroupRecord::StoredSize.at]), 0x100000002ULL);
    Write("media1.hdr", bytes);
    const CRef<CCABFile> loaded = Load(path);
    IDispatch* stored = Group(*loaded, "Program");
    EXPECT_EQ(ComGet(stored, idSizeInLib), I4(2));
    EXPECT_EQ(ComGet(stored, idSizeInLibHigh), I4(1));
    const CString head = "\r\n>Program<\r\n\r\n\t\tSize of Files:   \t\t             0\r\n"
                         "\t\tSize in Library:\t\t    4294967298\r\n\r\n\r\n\t\tFile ";
    EXPECT_EQ(Text(ComGet(Keep(ComGet(stored, 1006)), 0)).Left(head.GetLength()), head);
}

}  // namespace
