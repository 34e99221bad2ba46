// The folded names kept for case-blind lookups stay true to the folder in
// the cases where a change could slip past them: a forked child that looks
// names up as well, and more changes at once than the system reports.
#include "platform/Files.h"

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class CaseBlindLookup : public TempTreeTest {
protected:
    std::string Found(const std::string& relative) const {
        std::string native;
        return ToNativePath(Home(relative).c_str(), native) ? native : "<fails>";
    }
    void Write(const std::string& relative) const { std::ofstream(m_root / relative) << "x"; }
};

TEST_F(CaseBlindLookup, AForkedChildAndItsParentEachSeeEveryChange) {
    MakeFolder("f");
    Write("f/Report.TXT");
    ASSERT_EQ(Found("f/report.txt"), Native("f/Report.TXT"));
    const int child = InChild([&] {
        Write("f/Child.TXT");
        const bool seen = Found("f/CHILD.txt") == Native("f/Child.TXT") && Found("f/report.txt") == Native("f/Report.TXT");
        return seen ? 0 : 1;
    });
    EXPECT_EQ(child, 0);
    EXPECT_EQ(Found("f/child.txt"), Native("f/Child.TXT"));
}

// More changes than the system queues between two lookups: the names are read
// again rather than taken from the changes that were kept.
TEST_F(CaseBlindLookup, ChangesBeyondWhatTheSystemQueuesReadTheFolderAgain) {
    int queued = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
    MakeFolder("g");
    Write("g/First.txt");
    ASSERT_EQ(Found("g/first.txt"), Native("g/First.txt"));
    // Each rename is reported twice: once for the name left, once for the new one.
    for (int round = 0; round <= queued / 4; ++round) {
        fs::rename(m_root / "g/First.txt", m_root / "g/Second.txt");
        fs::rename(m_root / "g/Second.txt", m_root / "g/First.txt");
    }
    fs::rename(m_root / "g/First.txt", m_root / "g/Last.TXT");
    EXPECT_EQ(Found("g/last.txt"), Native("g/Last.TXT"));
    EXPECT_EQ(Found("g/first.txt"), Native("g/first.txt"));
}

}  // namespace
