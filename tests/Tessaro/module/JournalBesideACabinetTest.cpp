// A journal planted beside a real cabinet, as a client of the engine module
// meets it: the open reads the whole cabinet and reports the journal through
// the error object, nothing of it done and the files it names outside left
// byte for byte; a save is refused naming it until it is removed.
#include "SaveClient.h"

namespace {

using namespace save_client;

class JournalBesideACabinet : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        IDispatchPtr cabinet = NewCabinet();
        AddComponent(cabinet, "Main", {"Program"});
        AddFiles(cabinet, m_files);
        SaveAs(cabinet, "lay\\disk1\\media", NewLayout("lay/disk1"));
        WriteNative(m_root / "lay/keep.txt", "keep");
        std::filesystem::create_directories(m_root / "lay/disk1/sub");
    }

    std::string ErrorDescription() {
        return Text(ComGet(Dispatch(ComGet(m_engine, engineError)), errorDescription));
    }

    Contents m_files = {{"Program", {{"a.txt", "alpha"}}}};
};

// The journal of a committed save whose entry, once its "%00" cut the name and
// "./" became "../" in the backup's name, deleted lay/keep.txt beside the disk
// folder.
TEST_F(JournalBesideACabinet, TheOpenReadsTheCabinetAndReportsItAndASaveIsRefused) {
    const std::string at = Home("lay\\disk1\\sub\\");
    WriteNative(m_root / "lay/disk1/.media.cab-done",
                "remove\t" + at + "./../keep.txt%00\t" + at + "../../keep.txt%00.cab-old\t0\n");
    const auto before = Tree("lay");

    const IDispatchPtr opened = Open("lay\\disk1\\media1.hdr");
    ExpectContents(opened, m_files);
    EXPECT_EQ(ComGet(Dispatch(ComGet(m_engine, engineError)), errorNumber).lVal, 134);
    EXPECT_NE(ErrorDescription().find((m_root / "lay/disk1/.media.cab-done").string()), std::string::npos) << ErrorDescription();
    EXPECT_NE(ErrorDescription().find("left as it is"), std::string::npos) << ErrorDescription();
    EXPECT_EQ(Tree("lay"), before);

    EXPECT_EQ(ErrorNumber([&] { ComMethod(opened, cabSave, NewLayout("lay/disk1")); }), 134);
    EXPECT_NE(ErrorDescription().find(".media.cab-done"), std::string::npos) << ErrorDescription();
    EXPECT_EQ(Tree("lay"), before);

    std::filesystem::remove(m_root / "lay/disk1/.media.cab-done");
    EXPECT_EQ(ErrorNumber([&] { ComMethod(opened, cabSave, NewLayout("lay/disk1")); }), 0);
    ExpectContents(Open("lay\\disk1\\media1.hdr"), m_files);
    EXPECT_EQ(ReadNative(m_root / "lay/keep.txt"), "keep");
}

}  // namespace
