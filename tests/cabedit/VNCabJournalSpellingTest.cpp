// One cabinet, every path to it: an add killed at each rename of its commit
// (strace), run through one path to the cabinet's folders, and the cabinet
// then opened through another (a parent reached through a symbolic link, a
// bind mount, a relative path, another case). Whatever the path, the open
// puts back the old cabinet byte for byte, and so does the next open through
// the saver's own path: one cabinet, not one per spelling. A journal copied
// with its folder names folders that are not the copy's: the copy is refused,
// naming the journal and what to do, and nothing of it changes.
#include "DiskTree.h"
#include "InjectedSaveTest.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>

#include <cstring>

namespace {

using namespace save_client;

constexpr LONG kDiskSize = 64 * 1024;
constexpr int kMostRenames = 60;

// The ways to the cabinet's folders, which lie in real/.
enum class Way { real, linkedParent, bindMount, relative, otherCase };

class VNCabJournalPaths : public InjectedSaveTest {
protected:
    // Three disks of 64 KB, and a data-as-files group with plain files on a
    // disk: the commit moves files in disk 1's folder, the disk folders
    // beside it and a sub-folder.
    void SetUp() override {
        InjectedSaveTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        SaveSpreadCabinet({{"Program", {{"app.exe", Noise(40000, 1)}, {"big.bin", Noise(90000, 2)}, {"readme.txt", "old"}}},
                           {"Data", {{"table.dat", "old table"}}}},
                          "real/media/disk1", kDiskSize);
        std::filesystem::create_directory_symlink(m_root / "real", m_root / "linked");
        m_oldTree = TakeTree(Media());
        ASSERT_TRUE(m_oldTree.count("Disk3/media3.cab")) << Names(m_oldTree);
        m_oldListing = Listing(Way::real);
        WriteNative(m_root / "sources/new.bin", Noise(30000, 7));
        WriteNative(m_root / "sources/table.dat", "new table");
        WriteNative(m_root / "work/op.ini", "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n[Program]\r\n"
                                            "File1=\"new\\added.bin\",\"" + Native("sources/new.bin") + "\"\r\n"
                                            "[Data]\r\nFile1=\"table.dat\",\"" + Native("sources/table.dat") + "\"\r\n");
    }
    void TearDown() override {
        if (m_bound)
            umount2((m_root / "bound").c_str(), MNT_DETACH);
        SaveTest::TearDown();
    }

    std::filesystem::path Media() const { return m_root / "real/media"; }

    // real/ again at bound/; empty, or why this user may not mount it.
    std::string Bind() {
        std::filesystem::create_directories(m_root / "bound");
        m_bound = mount((m_root / "real").c_str(), (m_root / "bound").c_str(), nullptr, MS_BIND, nullptr) == 0;
        return m_bound ? std::string() : std::strerror(errno);
    }

    // The header as the way names it, and the folder vncab runs in.
    std::string Header(Way way) const {
        switch (way) {
        case Way::linkedParent:
            return Native("linked/media/disk1/media1.hdr");
        case Way::bindMount:
            return Native("bound/media/disk1/media1.hdr");
        case Way::relative:
            return "real/media/disk1/media1.hdr";
        case Way::otherCase:
            return Native("REAL/Media/DISK1/media1.hdr");
        default:
            return Native("real/media/disk1/media1.hdr");
        }
    }
    std::filesystem::path Folder(Way way) const { return way == Way::relative ? m_root : m_root / "work"; }

    std::string Listing(Way way) {
        const VNCabRun run = RunVNCab({Header(way), "-lx", "-i" + Native("work/list.ini")}, Folder(way), m_root / "work");
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        return ReadNative(m_root / "work/list.ini");
    }

    // The add through way, killed at its nth rename; false when it went
    // through (it has no nth rename).
    bool KilledAdd(Way way, int nth) {
        PutTree(Media(), m_oldTree);
        const InjectedRun run =
            RunVNCabInjected({Header(way), "-a", "-i" + Native("work/op.ini")}, Folder(way), "rename", "signal=KILL", nth);
        if (!run.injected) {
            EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.errors;
            return false;
        }
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL) << run.errors;
        const DiskTree left = TakeTree(Media());
        EXPECT_TRUE(left.count("disk1/.media.cab-journal")) << "a kill before the commit leaves its journal\n"
                                                           << Names(left);
        return true;
    }

    // Opened through way, the cabinet is the old one, put back byte for byte.
    void ExpectOld(Way way) {
        EXPECT_EQ(Listing(way), m_oldListing);
        const DiskTree now = TakeTree(Media());
        EXPECT_EQ(Names(now), Names(m_oldTree));
        EXPECT_TRUE(now == m_oldTree) << "the old cabinet's files changed";
    }

    DiskTree m_oldTree;
    std::string m_oldListing;
    bool m_bound = false;
};

struct Spellings {
    const char* name;
    Way saver;
    Way opener;
};

void PrintTo(const Spellings& spellings, std::ostream* out) { *out << spellings.name; }

class VNCabJournalSpelling : public VNCabJournalPaths, public ::testing::WithParamInterface<Spellings> {
protected:
    void SetUp() override {
        VNCabJournalPaths::SetUp();
        const Spellings& spellings = GetParam();
        if (HasFatalFailure() || (spellings.saver != Way::bindMount && spellings.opener != Way::bindMount))
            return;
        if (const std::string why = Bind(); !why.empty())
            GTEST_SKIP() << "a bind mount needs the right to mount (root, as in CI): " << why;
    }
};

TEST_P(VNCabJournalSpelling, AnAddKilledAtEachRenameIsUndoneThroughTheOtherPath) {
    const Spellings& spellings = GetParam();
    int killed = 0;
    for (int nth = 1; nth <= kMostRenames; ++nth) {
        SCOPED_TRACE("rename " + std::to_string(nth));
        if (!KilledAdd(spellings.saver, nth))
            break;
        ++killed;
        ExpectOld(spellings.opener);
        ExpectOld(spellings.saver);
        ASSERT_FALSE(HasFailure());
        ASSERT_LT(nth, kMostRenames) << "the add never went through";
    }
    EXPECT_GT(killed, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, VNCabJournalSpelling,
    ::testing::Values(Spellings{"LinkedParentThenReal", Way::linkedParent, Way::real},
                      Spellings{"RealThenLinkedParent", Way::real, Way::linkedParent},
                      Spellings{"BindMountThenReal", Way::bindMount, Way::real},
                      Spellings{"RealThenBindMount", Way::real, Way::bindMount},
                      Spellings{"RelativeThenLinkedParent", Way::relative, Way::linkedParent},
                      Spellings{"OtherCaseThenLinkedParent", Way::otherCase, Way::linkedParent},
                      Spellings{"LinkedParentThenOtherCase", Way::linkedParent, Way::otherCase}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder copied with the journal of a killed add: the copy's journal names
// the cabinet's folders, not the copy's, and the copy is refused whole.
TEST_F(VNCabJournalPaths, ACopiedJournalLeavesTheCopyRefused) {
    for (int nth = 1; nth <= kMostRenames; ++nth) {
        SCOPED_TRACE("rename " + std::to_string(nth));
        if (!KilledAdd(Way::real, nth))
            break;
        const std::filesystem::path copy = m_root / "copy/media";
        std::filesystem::remove_all(m_root / "copy");
        std::filesystem::create_directories(copy);
        std::filesystem::copy(Media(), copy, std::filesystem::copy_options::recursive);
        // The killed add's lock file goes with the last holder; nothing else may.
        DiskTree copied = TakeTree(copy);
        copied.erase("disk1/.media.cab-lock");
        const VNCabRun run = RunVNCab({Native("copy/media/disk1/media1.hdr"), "-lx", "-i" + Native("work/copy.ini")},
                                      m_root / "work", m_root / "work");
        EXPECT_EQ(run.exitCode, 103) << run.errors;
        for (const std::string& named : {"'" + Native("copy/media/disk1/.media.cab-journal") + "'",
                                         std::string("left as it is"), std::string("a place outside the cabinet's folders"),
                                         std::string("open it through the folders the journal names")})
            EXPECT_NE(run.errors.find(named), std::string::npos) << run.errors;
        const DiskTree now = TakeTree(copy);
        EXPECT_TRUE(now == copied) << "the copy changed:\n" << Names(copied) << "now:\n" << Names(now);
        ExpectOld(Way::real);
        ASSERT_FALSE(HasFailure());
    }
}

}  // namespace
