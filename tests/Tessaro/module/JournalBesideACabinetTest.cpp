// A journal planted beside a real cabinet, as a client of the engine module
// meets it: nothing of it is done and the files it names outside stay byte for
// byte; the open and a save are refused naming it, and saying what to do,
// until it is dealt with (it may stand for a save left half done).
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
TEST_F(JournalBesideACabinet, TheOpenAndASaveAreRefusedNamingIt) {
    const IDispatchPtr opened = Open("lay\\disk1\\media1.hdr");
    const std::string at = Home("lay\\disk1\\sub\\");
    WriteNative(m_root / "lay/disk1/.media.cab-done",
                "remove\t" + at + "./../keep.txt%00\t" + at + "../../keep.txt%00.cab-old\t0\n");
    const auto before = Tree("lay");

    EXPECT_EQ(ErrorNumber([&] { Open("lay\\disk1\\media1.hdr"); }), 103);
    const std::string journal = (m_root / "lay/disk1/.media.cab-done").string();
    for (const std::string& named : {journal, std::string("left as it is"),
                                     std::string("open it through the folders the journal names")})
        EXPECT_NE(ErrorDescription().find(named), std::string::npos) << ErrorDescription();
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
