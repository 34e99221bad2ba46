// An add killed at a chosen call leaves an unfinished save beside the
// cabinet; a user who may not write the folder then lists and extracts. Where
// no file had moved, or the save had committed, the cabinet is read as it
// stands (before that save, or as it left it), with a warning that names the
// unfinished save; where files had moved and cannot be put back, the run says
// so and why. Nothing of the save changes until someone who may write the
// folder opens the cabinet, which then finishes or undoes it.
#include "DiskTree.h"
#include "InjectedRun.h"
#include "OtherUser.h"

#include "Tessaro/module/SaveClient.h"

#include <gtest/gtest.h>

namespace {

using namespace save_client;

constexpr DISPID kLayoutSave = 4;

const std::string kInfo = "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n";

// Where the add is killed, and what a reader finds then.
struct Leftover {
    const char* name;
    const char* call;
    int nth;
    enum { oldCabinet, newCabinet, unreadable } reads;
};

void PrintTo(const Leftover& leftover, std::ostream* out) { *out << leftover.name; }

class VNCabUnfinishedSave : public SaveTest, public ::testing::WithParamInterface<Leftover> {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        if (const std::string why = other_user::WhyNot(); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_FALSE(StraceProgram().empty()) << "strace is needed (.ci/install-deps installs it)";
        LetTracedChildrenSkipLeakChecks();
        IDispatchPtr cabinet = NewCabinet();
        AddComponent(cabinet, "<Data>", {"Program"});
        AddFiles(cabinet, {{"Program", {{"readme.txt", "old text"}, {"big.bin", Noise(50000, 3)}}}});
        const IDispatchPtr layout = NewLayout("media/disk1");
        SaveAs(cabinet, "media\\disk1\\media", layout);
        ComMethod(layout, kLayoutSave);
        WriteNative(m_root / "work/new.txt", "new text");
        WriteNative(m_root / "work/add.ini",
                    kInfo + "[Program]\r\nFile1=\"readme.txt\",\"" + Native("work/new.txt") + "\"\r\n");
        WriteNative(m_root / "work/extract.ini",
                    kInfo + "[Program]\r\nFile1=\"readme.txt\",\"" + Native("work/out") + "/\"\r\n");
        m_old = Listing();
    }
    void TearDown() override {
        other_user::MakeWritable({m_root / "media/disk1"});
        SaveTest::TearDown();
    }

    std::string Listing() {
        const VNCabRun run = RunVNCab({Native("media/disk1/media1.hdr"), "-lx", "-i" + Native("work/list.ini")},
                                      m_root / "work", m_root / "work");
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        return ReadNative(m_root / "work/list.ini");
    }

    std::string m_old;
};

TEST_P(VNCabUnfinishedSave, IsReadAsItStandsOrRefusedSayingWhy) {
    const Leftover& leftover = GetParam();
    const InjectedRun killed = RunVNCabInjected({Native("media/disk1/media1.hdr"), "-a", "-i" + Native("work/add.ini")},
                                                m_root / "work", leftover.call, "signal=KILL", leftover.nth);
    ASSERT_TRUE(killed.injected) << killed.errors;
    const DiskTree left = TakeTree(m_root / "media");
    ASSERT_TRUE(left.count("disk1/.media.cab-journal") || left.count("disk1/.media.cab-done")) << Names(left);

    other_user::LetIn(m_root);
    std::filesystem::create_directories(m_root / "work/out");
    other_user::Give(m_root / "work");
    other_user::MakeReadOnly({m_root / "media/disk1"});
    const VNCabRun listed =
        other_user::Run({Native("media/disk1/media1.hdr"), "-lx", "-i" + Native("work/list.ini")}, m_root / "work",
                        m_root / "work");
    const VNCabRun extracted =
        other_user::Run({Native("media/disk1/media1.hdr"), "-x", "-i" + Native("work/extract.ini")}, m_root / "work",
                        m_root / "work");
    if (leftover.reads == Leftover::unreadable) {
        for (const VNCabRun& run : {listed, extracted}) {
            EXPECT_EQ(run.exitCode, 103);
            EXPECT_NE(run.errors.find("Cannot read '" + Native("media/disk1/media1.hdr") +
                                      "': a save of it was cut short after it had moved files into place"),
                      std::string::npos)
                << run.errors;
        }
    } else {
        const bool stayedOld = leftover.reads == Leftover::oldCabinet;
        const std::string reads = stayedOld ? "as it was before that save" : "as that save left it";
        for (const VNCabRun& run : {listed, extracted}) {
            EXPECT_EQ(run.exitCode, 0) << run.errors;
            EXPECT_NE(run.errors.find("Warning:\tAn unfinished save of '" + Native("media/disk1/media1.hdr") +
                                      "' was left as it is: this user may not write its folder or its lock file to finish it. "
                                      "The cabinet is read " +
                                      reads),
                      std::string::npos)
                << run.errors;
        }
        EXPECT_EQ(ReadNative(m_root / "work/out/readme.txt"), stayedOld ? "old text" : "new text");
        if (stayedOld) {
            EXPECT_EQ(ReadNative(m_root / "work/list.ini"), m_old);
        }
    }
    EXPECT_EQ(TakeTree(m_root / "media"), left) << "a reader that may not write changed the cabinet";

    // Whoever may write the folder finishes or undoes the save.
    other_user::MakeWritable({m_root / "media/disk1"});
    const VNCabRun run = RunVNCab({Native("media/disk1/media1.hdr"), "-x", "-i" + Native("work/extract.ini")},
                                  m_root / "work", m_root / "work");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadNative(m_root / "work/out/readme.txt"),
              leftover.reads == Leftover::newCabinet ? "new text" : "old text");
    EXPECT_EQ(Listing(), m_old);
    const DiskTree after = TakeTree(m_root / "media");
    EXPECT_FALSE(after.count("disk1/.media.cab-journal") || after.count("disk1/.media.cab-done")) << Names(after);
}

// The first flush after the journal is made is of a file the save wrote: the
// journal has no plan. The first rename is the first move, which a kill stops
// before it runs; the second is its second half, after the old header went
// to its backup. Files are deleted in their folder (unlinkat) only after the
// commit.
INSTANTIATE_TEST_SUITE_P(Kills, VNCabUnfinishedSave,
                         ::testing::Values(Leftover{"WithoutPlan", "fsync", 2, Leftover::oldCabinet},
                                           Leftover{"PlannedNothingMoved", "rename", 1, Leftover::oldCabinet},
                                           Leftover{"PlannedAndMoved", "rename", 2, Leftover::unreadable},
                                           Leftover{"Committed", "unlinkat", 1, Leftover::newCabinet}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
