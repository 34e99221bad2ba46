// The shell folder tree saved and opened again through the engine module, as
// a client does: nothing the client set is dropped without a word.
#include "SaveClient.h"

#include "Tessaro40.h"

namespace {

using namespace save_client;

enum : DISPID { cabShellFolders = Tessaro40::ICABFile::ShellFolders };
enum : DISPID {
    folderDisplayName = Tessaro40::ICABShellFolder::DisplayName,
    folderSubFolders = Tessaro40::ICABShellFolder::SubFolders
};

class ShellFolderSave : public SaveTest {
protected:
    // The folder at a path of names from the cabinet's root folders.
    IDispatchPtr Folder(IDispatch* cabinet, std::initializer_list<const char*> path) {
        IDispatchPtr folders = Dispatch(ComGet(cabinet, cabShellFolders));
        IDispatchPtr folder;
        for (const char* name : path) {
            folder = Dispatch(ComGet(folders, collItem, name));
            folders = Dispatch(ComGet(folder, folderSubFolders));
        }
        return folder;
    }
    IDispatchPtr SavedCabinet() {
        IDispatchPtr cabinet = NewCabinet();
        AddComponent(cabinet, "Main", {"Program"});
        AddFiles(cabinet, {{"Program", {{"a.txt", "alpha"}}}});
        SaveAs(cabinet, "work\\media", NewLayout("disks"));
        return Open("disks\\media1.hdr");
    }
};

// The root collection has no record in the header: a folder added beside
// Desktop and Start Menu makes the save fail, naming it, with the cabinet on
// the disk as it was; once it is removed the save goes through.
TEST_F(ShellFolderSave, AFolderBesideThePredefinedRootsIsRefusedNotDropped) {
    IDispatchPtr cabinet = SavedCabinet();
    const auto before = Tree("disks");
    ComMethod(Dispatch(ComGet(cabinet, cabShellFolders)), collAdd, "Lost");
    EXPECT_EQ(ErrorNumber([&] { ComMethod(cabinet, cabSave, NewLayout("disks")); }), 119);
    EXPECT_EQ(ErrorSource(), "Lost");
    EXPECT_EQ(Tree("disks"), before);

    ComMethod(Dispatch(ComGet(cabinet, cabShellFolders)), collRemove, "Lost");
    EXPECT_EQ(ErrorNumber([&] { ComMethod(cabinet, cabSave, NewLayout("disks")); }), 0);
    ExpectContents(Open("disks\\media1.hdr"), {{"Program", {{"a.txt", "alpha"}}}});
}

// A display name given to a predefined folder comes back after the save; the
// others stay without one.
TEST_F(ShellFolderSave, APredefinedFolderKeepsTheDisplayNameItWasGiven) {
    IDispatchPtr cabinet = SavedCabinet();
    ComPut(Folder(cabinet, {"Start Menu", "Programs"}), folderDisplayName, "Vantrel");
    EXPECT_EQ(ErrorNumber([&] { ComMethod(cabinet, cabSave, NewLayout("disks")); }), 0);

    IDispatchPtr reopened = Open("disks\\media1.hdr");
    EXPECT_EQ(Text(ComGet(Folder(reopened, {"Start Menu", "Programs"}), folderDisplayName)), "Vantrel");
    for (const auto& path : {std::initializer_list<const char*>{"Desktop"}, {"Start Menu"},
                             {"Start Menu", "Programs", "Startup"}})
        EXPECT_EQ(Text(ComGet(Folder(reopened, path), folderDisplayName)), "");
}

}  // namespace
