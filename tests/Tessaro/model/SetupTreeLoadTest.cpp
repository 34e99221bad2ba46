// A whole header file loaded by the cabinet: its registry sets and shell
// folders become objects, and a header whose trees are unsound is refused
// even where the header reader lets it pass.
#include "ModelFixture.h"

#include "model/FileGroupRefs.h"
#include "model/RegistryKeys.h"
#include "model/RegistryValues.h"
#include "model/Shortcuts.h"
#include "support/CabinetImage.h"
#include "support/FileFixture.h"

#include <functional>

using cabinet_image::Record;

class SetupTreeLoadTest : public FileFixtureTest, protected LateBound {
protected:
    CRef<CCmdTarget> engine = CRef<CCmdTarget>::Adopt(new CCmdTarget());
    CRef<CError> error = CRef<CError>::Adopt(new CError("CAB Engine"));

    // The sample header with the records more adds; its home path.
    std::string WriteHeader(const cabinet_image::MoreRecords& more) {
        const cabinet_image::Image image = cabinet_image::Build({}, more);
        Write("media1.hdr", std::string(image.bytes.begin(), image.bytes.end()));
        return Home("media1.hdr");
    }
    CRef<CCABFile> Load(const std::string& path) {
        CRef<CCABFile> cabinet = CRef<CCABFile>::Adopt(new CCABFile(*engine, *error));
        cabinet->Load(path.c_str(), "");
        return cabinet;
    }
    CRef<CCABFile> Load(const cabinet_image::MoreRecords& more = {}) { return Load(WriteHeader(more)); }
};

// A new cabinet has no registry sets and its four predefined folders.
TEST_F(SetupTreeLoadTest, TheCabinetAnswersItsSetsAndFolders) {
    CRef<CCABFile> cabinet = CRef<CCABFile>::Adopt(new CCABFile(*engine, *error));
    IDispatch* dispatch = cabinet->GetIDispatch(FALSE);
    EXPECT_EQ(7, IdOf(dispatch, u"RegistrySets"));
    EXPECT_EQ(8, IdOf(dispatch, u"ShellFolders"));
    const _variant_t sets = ComGet(dispatch, 7);
    EXPECT_EQ(cabinet->GetRegistrySets().GetIDispatch(FALSE), Object(sets));
    EXPECT_EQ(_variant_t(LONG(0)), ComGet(Object(sets), 1003));
    const _variant_t folders = ComGet(dispatch, 8);
    EXPECT_EQ(cabinet->GetShellFolders().GetIDispatch(FALSE), Object(folders));
    EXPECT_EQ(_variant_t(LONG(2)), ComGet(Object(folders), 1003));
}

TEST_F(SetupTreeLoadTest, TheSampleHeaderGivesItsSetsAndFolders) {
    CRef<CCABFile> cabinet = Load();
    CRegistrySet* set = cabinet->GetRegistrySets().Find("Settings");
    ASSERT_NE(nullptr, set);
    CRegistryKey* key = set->GetKeys(2).Find("Software\\Vantrel");
    ASSERT_NE(nullptr, key);
    EXPECT_EQ(_variant_t(true), Get(key->GetIDispatch(FALSE), u"Shared"));
    CRegistryValue* value = key->GetValues().Find("Path");
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(_variant_t("<TARGETDIR>"), Get(value->GetIDispatch(FALSE), u"Data"));

    CShellFolder* programs = cabinet->GetShellFolders().Find("Start Menu")->GetSubFolders().Find("Programs");
    CShellFolder* tools = programs->GetSubFolders().Find("Tools");
    ASSERT_NE(nullptr, tools);
    EXPECT_EQ(_variant_t("Tools"), Get(tools->GetIDispatch(FALSE), u"DisplayName"));
    CShortcut* app = tools->GetShortcuts().Find("App");
    ASSERT_NE(nullptr, app);
    EXPECT_EQ(_variant_t("<TARGETDIR>\\app.exe"), Get(app->GetIDispatch(FALSE), u"Target"));
    EXPECT_NE(nullptr, app->GetFileGroups().Find("Program"));
}

struct HostileTree {
    const char* what;
    cabinet_image::MoreRecords more;
    // The reader's own check of the image refuses it too (as the check of a
    // header a save has written must).
    bool readerRefuses = false;
};

void PrintTo(const HostileTree& hostile, std::ostream* out) { *out << hostile.what; }

class SetupTreeHostileTest : public SetupTreeLoadTest, public ::testing::WithParamInterface<HostileTree> {};

// The cabinet refuses to load each of these headers; the reader opens those
// its check of the image does not refuse.
TEST_P(SetupTreeHostileTest, IsRefusedAsCorrupt) {
    const std::string path = WriteHeader(GetParam().more);
    CMediaLibraryRead reader;
    if (GetParam().readerRefuses)
        EXPECT_THROW(reader.Open(path.c_str(), ""), _Error);
    else
        EXPECT_NO_THROW(reader.Open(path.c_str(), ""));
    try {
        Load(path);
        FAIL() << "loaded";
    } catch (const _Error& failure) {
        EXPECT_EQ(errCABCorrupted, failure.Number);
    }
}

namespace {

// A key of its own name whose values are the table given.
DWORD KeyWithValues(CMediaDir& dir, LPCSTR name, DWORD count, DWORD values) {
    const DWORD key = Record(dir, RegistryKeyRecord::Size);
    cabinet_image::Strings(dir, key, {{RegistryKeyRecord::Name, name}});
    dir.Set(key, RegistryKeyRecord::ValueCount, static_cast<WORD>(count));
    dir.Set(key, RegistryKeyRecord::Values, values);
    return key;
}

DWORD NamedValue(CMediaDir& dir, LPCSTR name, LPCSTR data, WORD type) {
    const DWORD value = Record(dir, RegistryValueRecord::Size);
    cabinet_image::Strings(dir, value, {{RegistryValueRecord::Name, name}, {RegistryValueRecord::Data, data}});
    dir.Set(value, RegistryValueRecord::Type, type);
    return value;
}

// The single key of the sample set, under HKLM.
void OneKey(CMediaDir& dir, const cabinet_image::Layout& at, DWORD key) {
    dir.Set(at.registrySet, RegistrySetRecord::KeyCount[2], 1);
    dir.Set(at.registrySet, RegistrySetRecord::Keys[2], cabinet_image::SharedEntries(dir, 1, key));
}

// A chain of depth folders named F under Desktop.
void FolderChain(CMediaDir& dir, const cabinet_image::Layout& at, DWORD depth) {
    DWORD below = 0;
    for (DWORD level = 0; level <= depth; ++level) {
        const DWORD folder = Record(dir, ShellFolderRecord::Size);
        if (level != depth)
            cabinet_image::Strings(dir, folder, {{ShellFolderRecord::Name, "F"}});
        if (below != 0) {
            dir.Set(folder, ShellFolderRecord::SubFolderCount, 1);
            dir.Set(folder, ShellFolderRecord::SubFolders, cabinet_image::SharedEntries(dir, 1, below));
        }
        below = folder;
    }
    dir.Set(at.shellFolders, TableEntry(0), below);
}

}  // namespace

TEST_F(SetupTreeLoadTest, AFolderChainAsDeepAsARealTreeLoads) {
    CRef<CCABFile> cabinet = Load([](CMediaDir& dir, const cabinet_image::Layout& at) { FolderChain(dir, at, 130); });
    CShellFolder* folder = cabinet->GetShellFolders().Find("Desktop");
    for (int level = 0; level < 130; ++level) {
        folder = folder->GetSubFolders().Find("F");
        ASSERT_NE(nullptr, folder) << level;
    }
}

// A number's text is kept as other writers stored it, whether or not it is a
// 32-bit number.
TEST_F(SetupTreeLoadTest, ANumberKeepsTheTextStored) {
    for (LPCSTR text : {"12 apples", "4294967296"}) {
        CRef<CCABFile> cabinet = Load([&](CMediaDir& dir, const cabinet_image::Layout& at) {
            const DWORD value = NamedValue(dir, "Count", text, regNumber);
            OneKey(dir, at, KeyWithValues(dir, "K", 1, cabinet_image::SharedEntries(dir, 1, value)));
        });
        CRegistryValue* value = cabinet->GetRegistrySets().Find("Settings")->GetKeys(2).Find("K")->GetValues().Find("Count");
        ASSERT_NE(nullptr, value);
        EXPECT_EQ(_variant_t(text), Get(value->GetIDispatch(FALSE), u"Data"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, SetupTreeHostileTest,
    ::testing::Values(
        HostileTree{"one key listed under every root",
                    [](CMediaDir& dir, const cabinet_image::Layout& at) {
                        const DWORD keys = cabinet_image::SharedEntries(
                            dir, 1, KeyWithValues(dir, "Software\\Shared", 0, 0));
                        for (DWORD root = 0; root < RegistrySetRecord::RootCount; ++root) {
                            dir.Set(at.registrySet, RegistrySetRecord::KeyCount[root], 1);
                            dir.Set(at.registrySet, RegistrySetRecord::Keys[root], keys);
                        }
                    }},
        HostileTree{"two keys sharing one table of values",
                    [](CMediaDir& dir, const cabinet_image::Layout& at) {
                        const DWORD values = cabinet_image::SharedEntries(dir, 1, NamedValue(dir, "V", "", regString));
                        const DWORD keys = dir.AllocOffsets(2);
                        dir.Set(keys, TableEntry(0), KeyWithValues(dir, "A", 1, values));
                        dir.Set(keys, TableEntry(1), KeyWithValues(dir, "B", 1, values));
                        dir.Set(at.registrySet, RegistrySetRecord::KeyCount[1], 2);
                        dir.Set(at.registrySet, RegistrySetRecord::Keys[1], keys);
                    }},
        HostileTree{"a set's file group reference that names nothing",
                    [](CMediaDir& dir, const cabinet_image::Layout& at) {
                        dir.Set(at.registrySet, RegistrySetRecord::FileGroupCount, 1);
                        dir.Set(at.registrySet, RegistrySetRecord::FileGroups, dir.AllocOffsets(1));
                    }},
        HostileTree{"a shortcut's file group reference that names nothing",
                    [](CMediaDir& dir, const cabinet_image::Layout& at) {
                        const DWORD shortcut = Record(dir, ShortcutRecord::Size);
                        cabinet_image::Strings(dir, shortcut, {{ShortcutRecord::Name, "Bad"}});
                        dir.Set(shortcut, ShortcutRecord::FileGroupCount, 1);
                        dir.Set(shortcut, ShortcutRecord::FileGroups, dir.AllocOffsets(1));
                        const DWORD desktop = Record(dir, ShellFolderRecord::Size);
                        dir.Set(desktop, ShellFolderRecord::ShortcutCount, 1);
                        dir.Set(desktop, ShellFolderRecord::Shortcuts, cabinet_image::SharedEntries(dir, 1, shortcut));
                        dir.Set(at.shellFolders, TableEntry(0), desktop);
                    }},
        HostileTree{"a folder chain deeper than a real tree",
                    [](CMediaDir& dir, const cabinet_image::Layout& at) { FolderChain(dir, at, 131); }, true}));
