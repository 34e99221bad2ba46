// vncab's add and remove change the cabinet and layout.bin in one commit. Each
// rename, unlink and flush of a run is in turn failed or made to kill the
// process (strace); the next open then sees the whole old cabinet or the whole
// new one, layout.bin and the plain data files with it: byte for byte the old
// files, or the files a run that went through writes. A failed run leaves the
// old ones; a run that exits 0 leaves the new ones.
#include "DiskTree.h"
#include "InjectedSaveTest.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace {

using namespace save_client;

constexpr LONG kDiskSize = 64 * 1024;
constexpr int kMostCalls = 120;

// What a run adds or removes, per group: a file's new content, or empty to
// remove it.
struct Operation {
    const char* name;
    const char* option;
    std::map<std::string, std::map<std::string, std::string>> changes;
};

struct Injection {
    const char* call;
    const char* action;
};

class VNCabCommit : public InjectedSaveTest, public ::testing::WithParamInterface<std::tuple<Operation, Injection>> {
protected:
    // Three disks of 64 KB (disk 1 a folder whose name ends in 1, where the
    // reader finds the others): the header and volumes spread over them, and a
    // data-as-files group keeps its files as plain files on a disk.
    void SetUp() override {
        InjectedSaveTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        SaveSpreadCabinet(m_old, "media/disk1", kDiskSize);
        m_oldTree = TakeTree(m_root / "media");
        ASSERT_TRUE(m_oldTree.count("Disk3/media3.cab")) << Names(m_oldTree);
        m_oldListing = Listing();

        const Operation& operation = std::get<0>(GetParam());
        m_new = m_old;
        std::string sections;
        for (const auto& [group, files] : operation.changes) {
            sections += "[" + group + "]\r\n";
            int entry = 0;
            for (const auto& [name, content] : files) {
                sections += "File" + std::to_string(++entry) + "=\"" + name + "\"";
                if (!content.empty())
                    sections += ",\"" + Native("sources/" + std::to_string(++m_sources)) + "\"";
                sections += "\r\n";
                if (!content.empty())
                    WriteNative(m_root / "sources" / std::to_string(m_sources), content);
                if (content.empty())
                    m_new[group].erase(name);
                else
                    m_new[group][name] = content;
            }
        }
        WriteNative(m_root / "work/op.ini", "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n" + sections);
        m_arguments = {Native("media/disk1/media1.hdr"), operation.option, "-i" + Native("work/op.ini")};
        const VNCabRun reference = RunVNCab(m_arguments, m_root / "work", m_root / "work");
        ASSERT_EQ(reference.exitCode, 0) << reference.errors;
        m_newTree = TakeTree(m_root / "media");
        m_newListing = Listing();
    }

    std::string Listing() {
        const VNCabRun run = RunVNCab({Native("media/disk1/media1.hdr"), "-lx", "-i" + Native("work/list.ini")},
                                      m_root / "work", m_root / "work");
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        return ReadNative(m_root / "work/list.ini");
    }

    // The header and the volumes carry the save's own GUID: a new one is
    // compared by size, and by what it holds.
    static bool SameNewFile(const std::string& name, const DiskFile& now, const DiskFile& reference) {
        const bool carriesGuid = name.ends_with(".hdr") || name.ends_with(".cab");
        return now.mode == reference.mode &&
               (carriesGuid ? now.bytes.size() == reference.bytes.size() : now.bytes == reference.bytes);
    }

    // Opened afresh (which undoes or finishes what the run left), the cabinet
    // is the old one or the new one, whole.
    void ExpectWhole(bool mayBeOld, bool mayBeNew) {
        IDispatchPtr opened;
        try {
            opened = Open("media\\disk1\\media1.hdr");
        } catch (const _com_error& error) {
            FAIL() << "the cabinet does not open: " << static_cast<const char*>(error.Description()) << "\n"
                   << Names(TakeTree(m_root / "media"));
        }
        const DiskTree now = TakeTree(m_root / "media");
        if (now == m_oldTree) {
            EXPECT_TRUE(mayBeOld) << "the old cabinet after a run that reported success";
            ExpectContents(opened, m_old);
            EXPECT_EQ(Listing(), m_oldListing);
            return;
        }
        EXPECT_TRUE(mayBeNew) << "not the old cabinet:\n" << Names(now);
        ASSERT_EQ(Names(now), Names(m_newTree));
        for (const auto& [name, file] : now)
            EXPECT_TRUE(SameNewFile(name, file, m_newTree.at(name))) << name;
        ExpectContents(opened, m_new);
        EXPECT_EQ(Listing(), m_newListing);
    }

    Contents m_old = {
        {"Program", {{"app.exe", Noise(40000, 1)}, {"big.bin", Noise(90000, 2)}, {"readme.txt", "read me"}}},
        {"Data", {{"table.dat", "old table"}}}};
    Contents m_new;
    DiskTree m_oldTree;
    DiskTree m_newTree;
    std::string m_oldListing;
    std::string m_newListing;
    std::vector<std::string> m_arguments;
};

TEST_P(VNCabCommit, EveryCallFailedOrKilledLeavesTheWholeOldOrTheWholeNewCabinet) {
    const Injection& injection = std::get<1>(GetParam());
    const bool kills = std::string(injection.action) == "signal=KILL";
    int reached = 0;
    for (int nth = 1; nth <= kMostCalls; ++nth) {
        SCOPED_TRACE(std::string(injection.call) + " " + std::to_string(nth));
        PutTree(m_root / "media", m_oldTree);
        const InjectedRun run = RunVNCabInjected(m_arguments, m_root / "work", injection.call, injection.action, nth);
        if (!run.injected) {
            ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.errors;
            ExpectWhole(false, true);
            break;
        }
        ++reached;
        if (kills) {
            ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL) << run.errors;
            ExpectWhole(true, true);
        } else {
            ASSERT_TRUE(WIFEXITED(run.status)) << run.errors;
            const bool succeeded = WEXITSTATUS(run.status) == 0;
            ExpectWhole(!succeeded, succeeded);
        }
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_LT(nth, kMostCalls) << "the run never went through";
    }
    RecordProperty("calls", reached);
}

const Operation kAdd{"Add",
                     "-a",
                     {{"Program", {{"new\\added.bin", Noise(30000, 7)}}},
                      {"Data", {{"table.dat", "new table"}, {"more.dat", "more"}}}}};
const Operation kRemove{"Remove", "-r", {{"Program", {{"big.bin", ""}}}}};

// Renames are the moves: killed, the next open puts the old files back;
// failed, the run itself does. Deletions (unlink, and unlinkat in a folder
// held) come after the commit: killed, the next open finishes it. Flushes come before the plan. Removing a file takes a
// volume away: its old file leaves in the commit, and comes back.
INSTANTIATE_TEST_SUITE_P(
    Calls, VNCabCommit,
    ::testing::Values(std::make_tuple(kAdd, Injection{"rename", "signal=KILL"}),
                      std::make_tuple(kAdd, Injection{"rename", "error=EIO"}),
                      std::make_tuple(kAdd, Injection{"unlink", "signal=KILL"}),
                      std::make_tuple(kAdd, Injection{"unlinkat", "signal=KILL"}),
                      std::make_tuple(kAdd, Injection{"fsync", "error=EIO"}),
                      std::make_tuple(kRemove, Injection{"rename", "signal=KILL"})),
    [](const auto& info) {
        const Injection& injection = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) + "_" + injection.call + "_" +
               (std::string(injection.action) == "signal=KILL" ? "Kill" : "Fail");
    });

}  // namespace
