#include "DescriptorImage.h"
#include "MemberIds.h"
#include "ModelFixture.h"

#include "model/FileGroupRefs.h"
#include "model/ShellFolders.h"
#include "model/Shortcuts.h"

#include <functional>
#include <vector>

namespace {

// DISPIDs of ICABShellFolder and IShortcut.
enum : DISPID { idName = 0, idDisplayName = 1, idSubFolders = 2, idShortcuts = 3, idFolderShared = 4 };
enum : DISPID {
    idStyle = 2,
    idTarget = 3,
    idSeparateMemSpace = 4,
    idParameters = 5,
    idStartIn = 6,
    idShortcutKey = 7,
    idWindow = 8,
    idIconFile = 9,
    idIconIndex = 10,
    idReplace = 11,
    idFileGroups = 12,
    idType = 13,
    idUninstallable = 14,
};
enum : DISPID { idItem = 0, idCount = 1003, idRemove = 1004, idAdd = 1005, idReport = 1006 };

_variant_t I2(SHORT value) { return _variant_t(value, VT_I2); }

struct FieldCase {
    DISPID id;
    _variant_t value;
};

// Every field of a shortcut set to something other than its default.
const FieldCase kShortcutFields[] = {
    {idDisplayName, "Tool"},   {idStyle, I2(shrtInternet)},  {idTarget, "<TARGETDIR>\\tool.exe"},
    {idSeparateMemSpace, false}, {idParameters, "-q"},     {idStartIn, "<TARGETDIR>"},
    {idShortcutKey, "Ctrl+T"}, {idWindow, I4(wndMax)},      {idIconFile, "tool.ico"},
    {idIconIndex, I4(-3)},     {idReplace, false},          {idType, I4(shrtPersonal)},
};

}  // namespace

// The shell folder tree of a cabinet as a script builds it, written the way a
// save writes it (the block of the four predefined folders, whose offset the
// descriptor keeps at 638) and loaded into the predefined folders of a fresh
// cabinet.
class ShellFoldersTest : public ModelTest {
protected:
    void SetUp() override { AddAll(cabinet->GetFileGroups().GetIDispatch(FALSE), {"Program", "Help"}); }

    std::vector<_variant_t> kept;

    IDispatch* Keep(const _variant_t& value) {
        kept.push_back(value);
        return Object(value);
    }
    IDispatch* Root(CCABFile& of) { return of.GetShellFolders().GetIDispatch(FALSE); }
    IDispatch* Root() { return Root(*cabinet); }
    IDispatch* Child(IDispatch* object, DISPID id) { return Keep(ComGet(object, id)); }
    IDispatch* ItemOf(IDispatch* collection, const _variant_t& index) { return Keep(ComGet(collection, idItem, index)); }
    IDispatch* AddTo(IDispatch* collection, const char* name) { return Keep(ComMethod(collection, idAdd, name)); }
    // The folder at a path of names from a root collection.
    IDispatch* Folder(IDispatch* root, std::initializer_list<const char*> path) {
        IDispatch* folder = nullptr;
        for (const char* name : path)
            folder = ItemOf(folder ? Child(folder, idSubFolders) : root, name);
        return folder;
    }
    IDispatch* Programs(CCABFile& of) { return Folder(Root(of), {"Start Menu", "Programs"}); }
    IDispatch* Programs() { return Programs(*cabinet); }

    static std::vector<BYTE> Save(CCABFile& of) {
        return BuildDescriptorImage([&](CMediaDir& builder) {
            builder.Set(0, CABDescriptor::ShellFolders, of.GetShellFolders().WritePredefined(builder));
            HoldFileGroups(builder, of.GetFileGroups());
        });
    }
    CRef<CCABFile> Load(const std::vector<BYTE>& image) {
        CRef<CCABFile> loaded = CRef<CCABFile>::Adopt(new CCABFile(*engine, *error));
        AddAll(loaded->GetFileGroups().GetIDispatch(FALSE), {"Program", "Help"});
        loaded->GetShellFolders().LoadPredefined(ViewOf(image), CABDescriptor::ShellFolders);
        return loaded;
    }
    static CRecordView Block(const std::vector<BYTE>& image) {
        return ViewOf(image).Record(CABDescriptor::ShellFolders, ShellFolderBlock::Size);
    }
    static CRecordView Predefined(const std::vector<BYTE>& image, DWORD i) {
        return Block(image).Record(TableEntry(i), ShellFolderRecord::Size);
    }
    static CRecordView Entry(const CRecordView& owner, RefField table, DWORD i, DWORD size) {
        return owner.Table(table, i + 1, kTableEntrySize).Record(TableEntry(i), size);
    }

    // Every field a script reads below a collection of folders, depth first.
    std::vector<_variant_t> Everything(IDispatch* folders) {
        std::vector<_variant_t> seen{ComGet(folders, idCount)};
        for (LONG f = 1; f <= LONG(ComGet(folders, idCount)); ++f) {
            IDispatch* folder = ItemOf(folders, I4(f));
            for (DISPID id : {idName, idDisplayName, idFolderShared})
                seen.push_back(ComGet(folder, id));
            IDispatch* shortcuts = Child(folder, idShortcuts);
            seen.push_back(ComGet(shortcuts, idCount));
            for (LONG s = 1; s <= LONG(ComGet(shortcuts, idCount)); ++s) {
                IDispatch* shortcut = ItemOf(shortcuts, I4(s));
                for (DISPID id = 0; id <= idUninstallable; ++id) {
                    if (id != idFileGroups)
                        seen.push_back(ComGet(shortcut, id));
                }
                IDispatch* groups = Child(shortcut, idFileGroups);
                for (LONG g = 1; g <= LONG(ComGet(groups, idCount)); ++g)
                    seen.push_back(ComGet(ItemOf(groups, I4(g)), 10));
            }
            const std::vector<_variant_t> below = Everything(Child(folder, idSubFolders));
            seen.insert(seen.end(), below.begin(), below.end());
        }
        return seen;
    }

    // Folders under Programs, Desktop and Startup with shortcuts of every kind.
    void BuildTree() {
        IDispatch* tools = AddTo(Child(Programs(), idSubFolders), "Vantrel Tools");
        ComPut(tools, idDisplayName, "Tools");
        ComPut(tools, idFolderShared, true);
        IDispatch* tool = AddTo(Child(tools, idShortcuts), "Tool");
        for (const FieldCase& field : kShortcutFields)
            ComPut(tool, field.id, field.value);
        ComMethod(Child(tool, idFileGroups), idAdd, "Program");
        ComMethod(Child(tool, idFileGroups), idAdd, "Help");
        AddTo(Child(AddTo(Child(tools, idSubFolders), "Extras"), idShortcuts), "Readme");
        // Bit 1 of its style agrees with Uninstallable, as in a loaded shortcut.
        IDispatch* desktopTool = AddTo(Child(Folder(Root(), {"Desktop"}), idShortcuts), "Tool");
        ComPut(desktopTool, idUninstallable, false);
        ComPut(desktopTool, idStyle, I2(2));
        AddTo(Child(Folder(Root(), {"Start Menu", "Programs", "Startup"}), idShortcuts), "Agent");
        AddTo(Child(Folder(Root(), {"Start Menu"}), idSubFolders), "Extra");
    }
};

TEST_F(ShellFoldersTest, MembersAnswerTheirNames) {
    IDispatch* shortcut = AddTo(Child(Programs(), idShortcuts), "Tool");
    ExpectMemberIds(Programs(), {{u"Name", 0}, {u"DisplayName", 1}, {u"SubFolders", 2}, {u"Shortcuts", 3},
                                 {u"Shared", 4}, {u"XCABEngine", 1000}, {u"Parent", 1001}, {u"CABFile", 1002},
                                 {u"Report", 1006}});
    ExpectMemberIds(shortcut, {{u"Name", 0}, {u"DisplayName", 1}, {u"Style", 2}, {u"Target", 3},
                               {u"SeparateMemSpace", 4}, {u"Parameters", 5}, {u"StartIn", 6}, {u"ShortcutKey", 7},
                               {u"Window", 8}, {u"IconFile", 9}, {u"IconIndex", 10}, {u"Replace", 11},
                               {u"FileGroups", 12}, {u"Type", 13}, {u"Uninstallable", 14}, {u"Parent", 1001},
                               {u"Report", 1006}});
    for (IDispatch* collection : {Root(), Child(Programs(), idSubFolders), Child(Programs(), idShortcuts)})
        ExpectMemberIds(collection, {{u"Item", 0}, {u"_NewEnum", -4}, {u"Count", 1003}, {u"Remove", 1004},
                                     {u"Add", 1005}, {u"Parent", 1001}});
}

// Every cabinet has the four folders, and none of them can be removed.
TEST_F(ShellFoldersTest, APredefinedFolderStaysWhereItIs) {
    EXPECT_EQ(I4(2), ComGet(Root(), idCount));
    EXPECT_EQ(_variant_t("Desktop"), ComGet(ItemOf(Root(), I4(1)), idName));
    EXPECT_EQ(_variant_t("Start Menu"), ComGet(ItemOf(Root(), I4(2)), idName));
    IDispatch* startMenuFolders = Child(Folder(Root(), {"Start Menu"}), idSubFolders);
    EXPECT_EQ(I4(1), ComGet(startMenuFolders, idCount));
    EXPECT_EQ(_variant_t("Startup"), ComGet(Folder(Root(), {"Start Menu", "Programs", "Startup"}), idName));
    EXPECT_EQ(Object(ComGet(Root(), 1001)), cabinet->GetIDispatch(FALSE));

    for (const _variant_t& index : {_variant_t("PROGRAMS"), I4(1)}) {
        const auto [number, message] = Failure([&] { ComMethod(startMenuFolders, idRemove, index); });
        EXPECT_EQ(errItemCannotBeRemoved, number);
        EXPECT_EQ(CString("Item can't be removed from collection: '") + Text(index) + "'", message);
    }
    EXPECT_EQ(errItemCannotBeRemoved, Failure([&] { ComMethod(Root(), idRemove, "Desktop"); }).first);
    AddTo(startMenuFolders, "Extra");
    ComMethod(startMenuFolders, idRemove, "Extra");
    EXPECT_EQ(I4(1), ComGet(startMenuFolders, idCount));
}

TEST_F(ShellFoldersTest, ReleasingTheCabinetFreesThePredefinedFolders) {
    CWeakRef<CShellFolder> startup(
        static_cast<CShellFolder*>(CCmdTarget::FromIDispatch(Folder(Root(), {"Start Menu", "Programs", "Startup"}))));
    kept.clear();
    items = nullptr;
    cabinet = nullptr;
    EXPECT_EQ(nullptr, startup.Lock().Get());
}

// A new shortcut: a normal window, the first icon, a common shortcut that
// replaces an older one, runs apart and is removed by an uninstall.
TEST_F(ShellFoldersTest, ANewShortcutHasItsDefaults) {
    IDispatch* shortcut = AddTo(Child(Programs(), idShortcuts), "Tool");
    const FieldCase defaults[] = {
        {idName, "Tool"}, {idDisplayName, ""},     {idStyle, I2(0)}, {idTarget, ""},          {idSeparateMemSpace, true},
        {idParameters, ""}, {idStartIn, ""},       {idShortcutKey, ""}, {idWindow, I4(wndNormal)}, {idIconFile, ""},
        {idIconIndex, I4(0)}, {idReplace, true},   {idType, I4(shrtCommon)}, {idUninstallable, true},
    };
    for (const FieldCase& field : defaults)
        EXPECT_EQ(field.value, ComGet(shortcut, field.id)) << "DISPID " << field.id;
    EXPECT_EQ(I4(0), ComGet(Child(shortcut, idFileGroups), idCount));
    EXPECT_THROW(ComPut(shortcut, idName, "Other"), _com_error);

    const CRecordView programs = Predefined(Save(*cabinet), 2);
    const CRecordView stored = Entry(programs, ShellFolderRecord::Shortcuts, 0, ShortcutRecord::Size);
    EXPECT_EQ(1u, stored.Get(ShortcutRecord::Window));
    EXPECT_EQ(0u, stored.Get(ShortcutRecord::IconIndex));
    EXPECT_EQ(0u, stored.Get(ShortcutRecord::Type));
    EXPECT_EQ(1, stored.Get(ShortcutRecord::Replace));
    EXPECT_EQ(1, stored.Get(ShortcutRecord::SeparateMemSpace));
    EXPECT_EQ(0, stored.Get(ShortcutRecord::Style));
}

// Everything a script set comes back after a save and a load, and the loaded
// tree saves to the same bytes.
TEST_F(ShellFoldersTest, TheTreeRoundTripsByteForByte) {
    BuildTree();
    const std::vector<BYTE> image = Save(*cabinet);
    CRef<CCABFile> loaded = Load(image);
    EXPECT_EQ(Everything(Root()), Everything(Root(*loaded)));
    EXPECT_EQ(image, Save(*loaded));
    IDispatch* tool = Folder(Root(*loaded), {"Start Menu", "Programs", "Vantrel Tools"});
    EXPECT_EQ(_variant_t("Tools"), ComGet(tool, idDisplayName));
}

// The predefined folders store no names, and a display name only when they
// were given one; a folder under Start Menu is stored beside Programs.
TEST_F(ShellFoldersTest, PredefinedFoldersKeepTheirNamesAndTheDisplayNamesTheyWereGiven) {
    BuildTree();
    for (IDispatch* folder : {Folder(Root(), {"Desktop"}), Programs()})
        ComPut(folder, idDisplayName, "Shown");
    const std::vector<BYTE> image = Save(*cabinet);
    const char* shown[] = {"Shown", nullptr, "Shown", nullptr};
    for (DWORD i = 0; i < ShellFolderBlock::Count; ++i) {
        EXPECT_EQ(0u, Predefined(image, i).Get(ShellFolderRecord::Name)) << i;
        if (shown[i] != nullptr)
            EXPECT_STREQ(shown[i], Predefined(image, i).String(ShellFolderRecord::DisplayName)) << i;
        else
            EXPECT_EQ(0u, Predefined(image, i).Get(ShellFolderRecord::DisplayName)) << i;
    }
    EXPECT_EQ(1, Predefined(image, 1).Get(ShellFolderRecord::SubFolderCount)) << "Extra, not Programs";

    CRef<CCABFile> loaded = Load(image);
    EXPECT_EQ(I4(2), ComGet(Root(*loaded), idCount));
    const char* names[] = {"Desktop", "Start Menu", "Programs", "Startup"};
    IDispatch* folders[] = {Folder(Root(*loaded), {"Desktop"}), Folder(Root(*loaded), {"Start Menu"}), Programs(*loaded),
                            Folder(Root(*loaded), {"Start Menu", "Programs", "Startup"})};
    for (DWORD i = 0; i < ShellFolderBlock::Count; ++i) {
        EXPECT_EQ(_variant_t(names[i]), ComGet(folders[i], idName));
        EXPECT_EQ(_variant_t(shown[i] ? shown[i] : ""), ComGet(folders[i], idDisplayName));
    }
    EXPECT_EQ(I4(2), ComGet(Child(Folder(Root(*loaded), {"Start Menu"}), idSubFolders), idCount));
    EXPECT_EQ(image, Save(*loaded));
}

// Bit 1 of the stored style is NOT Uninstallable, and the style reloads with it.
TEST_F(ShellFoldersTest, AShortcutStoresUninstallableInItsStyle) {
    IDispatch* shortcut = AddTo(Child(Programs(), idShortcuts), "Web");
    ComPut(shortcut, idStyle, I2(shrtInternet));
    ComPut(shortcut, idUninstallable, false);
    AddTo(Child(Programs(), idShortcuts), "Local");
    ComPut(Keep(ComGet(Child(Programs(), idShortcuts), idItem, "Local")), idStyle, I2(0x0003));
    const std::vector<BYTE> image = Save(*cabinet);
    const CRecordView programs = Predefined(image, 2);
    EXPECT_EQ(3, Entry(programs, ShellFolderRecord::Shortcuts, 0, ShortcutRecord::Size).Get(ShortcutRecord::Style));
    EXPECT_EQ(1, Entry(programs, ShellFolderRecord::Shortcuts, 1, ShortcutRecord::Size).Get(ShortcutRecord::Style));

    CRef<CCABFile> loaded = Load(image);
    IDispatch* web = ItemOf(Child(Programs(*loaded), idShortcuts), "Web");
    EXPECT_EQ(I2(3), ComGet(web, idStyle));
    EXPECT_EQ(_variant_t(false), ComGet(web, idUninstallable));
    IDispatch* local = ItemOf(Child(Programs(*loaded), idShortcuts), "Local");
    EXPECT_EQ(I2(1), ComGet(local, idStyle));
    EXPECT_EQ(_variant_t(true), ComGet(local, idUninstallable));
}

// A folder's record comes before its shortcuts' records, and both before
// its sub-folders', depth first.
TEST_F(ShellFoldersTest, RecordsAreWrittenFolderThenShortcutsThenSubFolders) {
    BuildTree();
    const std::vector<BYTE> image = Save(*cabinet);
    const CRecordView programs = Predefined(image, 2);
    const CRecordView tools = Entry(programs, ShellFolderRecord::SubFolders, 0, ShellFolderRecord::Size);
    const CRecordView tool = Entry(tools, ShellFolderRecord::Shortcuts, 0, ShortcutRecord::Size);
    const CRecordView extras = Entry(tools, ShellFolderRecord::SubFolders, 0, ShellFolderRecord::Size);
    const CRecordView startup = Predefined(image, 3);
    EXPECT_LT(programs.GetOffset(), tools.GetOffset());
    EXPECT_LT(tools.GetOffset(), tool.GetOffset());
    EXPECT_LT(tool.GetOffset(), extras.GetOffset());
    EXPECT_LT(extras.GetOffset(), startup.GetOffset());
    EXPECT_EQ(0x8001, tools.Get(ShellFolderRecord::SubFolderCount));
    EXPECT_STREQ("Help", tool.Table(ShortcutRecord::FileGroups, 2, kTableEntrySize).String(TableEntry(1)));
}

// None of these classes writes a report of its own.
TEST_F(ShellFoldersTest, ReportsAreEmpty) {
    BuildTree();
    IDispatch* tools = Folder(Root(), {"Start Menu", "Programs", "Vantrel Tools"});
    for (IDispatch* object : {Root(), tools, Child(tools, idSubFolders), Child(tools, idShortcuts),
                              ItemOf(Child(tools, idShortcuts), I4(1))}) {
        IDispatch* report = Child(object, idReport);
        EXPECT_EQ(_variant_t(""), ComGet(report, 0));
        EXPECT_EQ(_variant_t(""), ComGet(report, 1));
    }
}

struct HostileFolders {
    const char* what;
    // Changes the descriptor image of BuildTree's folders.
    std::function<void(std::vector<BYTE>& image)> spoil;
};

void PrintTo(const HostileFolders& hostile, std::ostream* out) { *out << hostile.what; }

class ShellFoldersHostileTest : public ShellFoldersTest, public ::testing::WithParamInterface<HostileFolders> {};

TEST_P(ShellFoldersHostileTest, IsRefusedAsCorruptBeforeAnythingIsMade) {
    BuildTree();
    std::vector<BYTE> image = Save(*cabinet);
    GetParam().spoil(image);
    CRef<CCABFile> loaded = CRef<CCABFile>::Adopt(new CCABFile(*engine, *error));
    try {
        loaded->GetShellFolders().LoadPredefined(ViewOf(image), CABDescriptor::ShellFolders);
        FAIL() << "loaded";
    } catch (const _Error& failure) {
        EXPECT_EQ(errCABCorrupted, failure.Number);
    }
    EXPECT_EQ(I4(1), ComGet(Child(Programs(*loaded), idSubFolders), idCount)) << "Startup alone";
}

namespace {

void Put32(std::vector<BYTE>& image, DWORD at, DWORD value) { StoreLE<DWORD>(&image.at(at), value); }
void Put16(std::vector<BYTE>& image, DWORD at, WORD value) { StoreLE<WORD>(&image.at(at), value); }
CRecordView BlockOf(const std::vector<BYTE>& image) {
    return ViewOf(image).Record(CABDescriptor::ShellFolders, ShellFolderBlock::Size);
}
// The offset of predefined folder i's record.
DWORD PredefinedAt(const std::vector<BYTE>& image, DWORD i) { return BlockOf(image).Get(TableEntry(i)); }
CRecordView Tools(const std::vector<BYTE>& image) {
    const CRecordView programs = ViewOf(image).RecordAt(PredefinedAt(image, 2), ShellFolderRecord::Size);
    return programs.Record(ShellFolderRecord::SubFolders, kTableEntrySize).Record(TableEntry(0), ShellFolderRecord::Size);
}
DWORD ToolShortcut(const std::vector<BYTE>& image) {
    return LoadLE<DWORD>(&image[Tools(image).Get(ShellFolderRecord::Shortcuts)]);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Headers, ShellFoldersHostileTest,
    ::testing::Values(
        HostileFolders{"a sub-folder that is its own ancestor",
                       [](std::vector<BYTE>& image) {
                           const DWORD extras = Tools(image).Get(ShellFolderRecord::SubFolders);
                           Put32(image, extras, PredefinedAt(image, 2));
                       }},
        HostileFolders{"a sub-folder that is itself",
                       [](std::vector<BYTE>& image) {
                           const CRecordView tools = Tools(image);
                           Put32(image, tools.Get(ShellFolderRecord::SubFolders), tools.GetOffset());
                       }},
        HostileFolders{"a sub-tree shared by two folders",
                       [](std::vector<BYTE>& image) {
                           const DWORD desktop = PredefinedAt(image, 0);
                           const CRecordView programs = ViewOf(image).RecordAt(PredefinedAt(image, 2), ShellFolderRecord::Size);
                           Put16(image, desktop + ShellFolderRecord::SubFolderCount.at, 1);
                           Put32(image, desktop + ShellFolderRecord::SubFolders.at, programs.Get(ShellFolderRecord::SubFolders));
                       }},
        HostileFolders{"two predefined folders of one record",
                       [](std::vector<BYTE>& image) {
                           Put32(image, BlockOf(image).GetOffset() + 4 * 3, PredefinedAt(image, 2));
                       }},
        HostileFolders{"a shortcut in two folders",
                       [](std::vector<BYTE>& image) {
                           const DWORD extras = LoadLE<DWORD>(&image[Tools(image).Get(ShellFolderRecord::SubFolders)]);
                           Put32(image, LoadLE<DWORD>(&image[extras + ShellFolderRecord::Shortcuts.at]), ToolShortcut(image));
                       }},
        HostileFolders{"a sub-folder table entry of 0",
                       [](std::vector<BYTE>& image) { Put32(image, Tools(image).Get(ShellFolderRecord::SubFolders), 0); }},
        HostileFolders{"a sub-folder count past the block",
                       [](std::vector<BYTE>& image) {
                           Put16(image, Tools(image).GetOffset() + ShellFolderRecord::SubFolderCount.at, 0x7FFF);
                       }},
        HostileFolders{"a folder's display name beyond the block",
                       [](std::vector<BYTE>& image) {
                           Put32(image, Tools(image).GetOffset() + ShellFolderRecord::DisplayName.at,
                                 static_cast<DWORD>(image.size()));
                       }},
        HostileFolders{"a shortcut's icon file without its zero",
                       [](std::vector<BYTE>& image) {
                           image.back() = 'x';
                           Put32(image, ToolShortcut(image) + ShortcutRecord::IconFile.at,
                                 static_cast<DWORD>(image.size() - 1));
                       }},
        HostileFolders{"a file group table shared by two shortcuts",
                       [](std::vector<BYTE>& image) {
                           const DWORD desktop = PredefinedAt(image, 0);
                           const DWORD tool = LoadLE<DWORD>(&image[LoadLE<DWORD>(&image[desktop + ShellFolderRecord::Shortcuts.at])]);
                           Put16(image, tool + ShortcutRecord::FileGroupCount.at, 2);
                           Put32(image, tool + ShortcutRecord::FileGroups.at,
                                 LoadLE<DWORD>(&image[ToolShortcut(image) + ShortcutRecord::FileGroups.at]));
                       }},
        HostileFolders{"a shortcut's file group reference that names nothing",
                       [](std::vector<BYTE>& image) {
                           Put32(image, LoadLE<DWORD>(&image[ToolShortcut(image) + ShortcutRecord::FileGroups.at]), 0);
                       }}));

// A chain of folders under Desktop: as deep as a real tree loads, one deeper
// is refused.
TEST_F(ShellFoldersTest, AFolderTreeDeeperThanARealOneIsRefused) {
    IDispatch* folder = Folder(Root(), {"Desktop"});
    for (int depth = 1; depth <= 130; ++depth)
        folder = AddTo(Child(folder, idSubFolders), "F");
    const std::vector<BYTE> deepest = Save(*cabinet);
    CRef<CCABFile> loaded = Load(deepest);
    EXPECT_EQ(Everything(Root()), Everything(Root(*loaded)));
    AddTo(Child(folder, idSubFolders), "F");
    try {
        Load(Save(*cabinet));
        FAIL() << "loaded";
    } catch (const _Error& failure) {
        EXPECT_EQ(errCABCorrupted, failure.Number);
    }
}
