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

TEST_F(SavedCabinet, AnAbortLeavesTheDisksAsTheyWereAndDropsUnlistedGroupsOnly) {
    const std::string orphanSource = Source("orphan");
    const std::filesystem::path orphanNative = m_root / "sources" / std::to_string(m_sources);
    ComMethod(Files(m_cabinet, "Orphan"), save_client::filesAdd, "o.txt", orphanSource.c_str());
    AddFiles(m_cabinet, {{"Program", {{"c.txt", "gamma"}}}});
    CRef<save_client::CEventSink> sink = Sink(m_cabinet);
    sink->m_abortAfter = 0;

    EXPECT_EQ(ErrorNumber([&] { ComMethod(m_cabinet, save_client::cabSave, NewLayout("old")); }), 138);
    ExpectOldCabinetIntact();
    EXPECT_EQ(ErrorNumber([&] { ComGet(Dispatch(ComGet(m_cabinet, save_client::cabFileGroups)), save_client::collItem, "Orphan"); }), 120);
    EXPECT_EQ(ReadNative(orphanNative), "orphan");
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
