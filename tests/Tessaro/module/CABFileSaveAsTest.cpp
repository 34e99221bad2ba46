// Saving cabinets as a client does it: the engine module loaded by file, a
// cabinet built and changed through late-bound calls, SaveAs and Save onto
// layouts in real folders, and every file of every saved cabinet read back,
// both from the saved object and from a fresh open, and compared.
#include "SaveClient.h"

#include <algorithm>

namespace {

using namespace save_client;

class CABFileSaveAs : public save_client::SaveTest {};

TEST_F(CABFileSaveAs, ANewCabinetIsWrittenAndTheObjectStandsForIt) {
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

TEST_F(CABFileSaveAs, AddReplaceAndRemoveCarryTheRestOverFromTheOldVolumes) {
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

TEST_F(CABFileSaveAs, SaveOfMedia1HdrUsesTheBaseNameMedia) {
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

}  // namespace
