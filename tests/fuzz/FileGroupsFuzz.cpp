// libFuzzer harness: any bytes as a cabinet header file, loaded into a
// cabinet's object tree. A load either fails with an error record or gives
// groups whose every file item can be made, named, found and reported, a
// component tree that can be walked, found by its full names, unlocked,
// reported and written again, and registry sets and shell folders that save,
// load and save again to the same bytes.
#include "DescriptorImage.h"
#include "ErrorRecord.h"
#include "SeedFolder.h"
#include "model/CABFile.h"
#include "model/Components.h"
#include "model/SetupTypes.h"

#include "platform/ComCall.h"
#include "platform/Files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Folder {
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "groups-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        native = pattern;
        std::string home;
        if (!ToHomePath((native / "media1.hdr").c_str(), home))
            std::abort();
        header = home.c_str();
    }
    ~Folder() { std::filesystem::remove_all(native); }

    std::filesystem::path native;
    CString header;
};

void WalkGroups(CCABFile& cabinet) {
    for (auto& [name, group] : cabinet.GetFileGroups().GetItems()) {
        group->GetReportText();
        CFileItems& files = group->GetFiles();
        for (size_t position = 0; position < files.GetFiles().size(); ++position) {
            const CRef<CFileItem> item = files.ItemOf(files.GetFiles().at(position));
            item->GetRelativeName();
            item->GetKey();
        }
        CFileGroup::MatchMask(name.c_str(), "*.?*");
    }
}

// Every component, level by level, found again by its full name from the
// top, given the seeds' password and reported.
void WalkComponents(CCABFile& cabinet) {
    CComponents& top = cabinet.GetComponents();
    CString tree;
    top.ListTree(tree, 0);
    top.GetReportText();
    std::vector<CComponents*> levels{&top};
    while (!levels.empty()) {
        CComponents* level = levels.back();
        levels.pop_back();
        for (const auto& [name, component] : level->GetItems()) {
            try {
                top.GetItem(_variant_t(static_cast<LPCSTR>(component->GetName())))->Release();
            } catch (const _Error&) {
                // A stored name that is no path of the tree's keys.
            }
            try {
                ComPut(component->GetIDispatch(FALSE), 16, kSeedPassword);
            } catch (const _com_error&) {
                // A wrong password: the component stays locked.
            }
            component->IsAccessible();
            levels.push_back(&component->GetSubComponents());
        }
    }
    cabinet.GetSetupTypes().GetReportText();
}

// Both passes of the header image builder over the loaded records, as a save
// makes them.
void WriteAgain(CCABFile& cabinet) {
    BuildDescriptorImage([&](CMediaDir& builder) {
        builder.SetContext(RecordContext{cabinet.GetVersion(), cabinet.GetEngineVersionNumber()});
        cabinet.GetComponents().WriteTable(builder);
        builder.Set(0, CABDescriptor::SetupTypes, cabinet.GetSetupTypes().WriteTable(builder));
    });
}

// The registry sets and the shell folder tree as a save writes them.
std::vector<BYTE> SaveSetupTrees(CCABFile& cabinet) {
    return BuildDescriptorImage([&](CMediaDir& builder) {
        builder.Set(0, CABDescriptor::RegistrySets, cabinet.GetRegistrySets().WriteTable(builder));
        builder.Set(0, CABDescriptor::ShellFolders, cabinet.GetShellFolders().WritePredefined(builder));
    });
}

// What a save writes of the loaded trees, loaded into a fresh cabinet, saves
// to the same bytes.
void ResaveSetupTrees(CCABFile& cabinet, CCmdTarget& engine, CError& error) {
    std::vector<BYTE> saved;
    try {
        saved = SaveSetupTrees(cabinet);
    } catch (const _Error&) {
        return;  // a value the save refuses
    }
    // The references resolve against groups of the same names.
    const CRef<CCABFile> reloaded = CRef<CCABFile>::Adopt(new CCABFile(engine, error));
    for (auto& [name, group] : cabinet.GetFileGroups().GetItems())
        reloaded->GetFileGroups().CreateItem(name.c_str())->SetName(name.c_str());
    const CRecordView descriptor = ViewOf(saved);
    reloaded->GetRegistrySets().LoadTable(descriptor, CABDescriptor::RegistrySets, 0);
    reloaded->GetShellFolders().LoadPredefined(descriptor, CABDescriptor::ShellFolders);
    if (SaveSetupTrees(*reloaded) != saved)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    FILE* file = std::fopen((folder.native / "media1.hdr").c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const CRef<CCmdTarget> engine = CRef<CCmdTarget>::Adopt(new CCmdTarget());
    const CRef<CError> error = CRef<CError>::Adopt(new CError("CAB Engine"));
    const CRef<CCABFile> cabinet = CRef<CCABFile>::Adopt(new CCABFile(*engine, *error));
    try {
        cabinet->Load(folder.header, "");
        WalkGroups(*cabinet);
        WalkComponents(*cabinet);
        WriteAgain(*cabinet);
        ResaveSetupTrees(*cabinet, *engine, *error);
    } catch (const _Error&) {
        // Refused: what the checks are for.
    }
    return 0;
}
