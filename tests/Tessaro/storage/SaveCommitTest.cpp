// The journal of a save read back by the next open: the moves it planned are
// undone, names that need escaping come back whole, a line cut short is no
// entry, and a journal that names files outside the cabinet's disk folders,
// or names not of the save's own schemes, moves or deletes none of them.
#include "storage/SaveCommit.h"

#include "support/FileFixture.h"

#include <gtest/gtest.h>

namespace {

using Entry = CSaveCommit::Entry;

class SaveCommitTest : public FileFixtureTest {
protected:
    void SetUp() override {
        FileFixtureTest::SetUp();
        std::filesystem::create_directories(Native("lay/disk1"));
    }
    std::string DiskOne() const { return Home("lay\\disk1"); }
    void WriteJournal(const std::vector<Entry>& entries, bool planned, const std::string& cut = "") const {
        std::string text;
        for (const Entry& entry : entries)
            text += std::string(static_cast<LPCSTR>(CSaveCommit::JournalLine(entry))) + "\n";
        if (planned)
            text += std::string(CSaveCommit::kPlanLine) + "\n";
        Write("lay/disk1/.media.cab-journal", text + cut);
    }
    void Recover() const { CSaveCommit::Recover(DiskOne().c_str(), "media"); }
    Entry Replace(const std::string& target, const std::string& temporary) const {
        return {Entry::replace, Home(target).c_str(), Home(temporary).c_str(),
                CSaveCommit::BackupPath(Home(target).c_str()), false};
    }
};

// Killed between the two renames of a replaced file with a name that needs
// escaping, and after a file was created: the old file goes back, the new one
// goes, the temporary files go.
TEST_F(SaveCommitTest, APlannedJournalIsUndoneWithNamesThatNeedEscaping) {
    const std::string odd = "lay/Disk2/data/100%\tsure.dat";
    Write("lay/Disk2/data/.100%\tsure.dat.cab-old", "old");
    Write("lay/Disk2/data/DAT1F.tmp", "new");
    Write("lay/disk1/media3.cab", "created");
    Write("lay/disk1/CAB2.tmp", "unused");
    WriteJournal({{Entry::madeFile, Home("lay\\disk1\\CAB2.tmp").c_str(), {}, {}, false},
                  Replace(odd, "lay/Disk2/data/DAT1F.tmp"),
                  {Entry::create, Home("lay\\disk1\\media3.cab").c_str(), Home("lay\\disk1\\CAB3.tmp").c_str(), {}, false}},
                 true);
    Recover();
    EXPECT_EQ(Read(odd), "old");
    EXPECT_FALSE(Exists("lay/disk1/media3.cab"));
    EXPECT_FALSE(Exists("lay/disk1/CAB2.tmp"));
    EXPECT_FALSE(Exists("lay/disk1/.media.cab-journal"));
}

// Without the plan line nothing had moved: only the files made go, also when
// the last line was cut short.
TEST_F(SaveCommitTest, AJournalWithoutItsPlanOnlyRemovesWhatTheSaveMade) {
    Write("lay/disk1/media1.hdr", "old header");
    Write("lay/disk1/.media1.hdr.cab-old", "a backup of an earlier save");
    Write("lay/disk1/CABA.tmp", "made");
    WriteJournal({{Entry::madeFile, Home("lay\\disk1\\CABA.tmp").c_str(), {}, {}, false},
                  Replace("lay/disk1/media1.hdr", "lay/disk1/CABA.tmp")},
                 false, "plan");
    Recover();
    EXPECT_EQ(Read("lay/disk1/media1.hdr"), "old header");
    EXPECT_FALSE(Exists("lay/disk1/CABA.tmp"));
}

TEST_F(SaveCommitTest, EntriesAboutFilesASaveCannotHaveMadeAreLeftAlone) {
    const std::vector<std::string> kept = {"other/keep.txt", "lay/keep.txt", "lay/disk1x/keep.txt", "lay/Disk2x/keep.txt",
                                           "lay/disk1/notes.txt", "lay/disk1/CAB1.tmp.txt"};
    for (const std::string& file : kept)
        Write(file, "keep");
    Write("lay/disk1/media1.hdr", "header");
    Write("elsewhere/.keep.txt.cab-old", "stolen");
    const auto entry = [&](Entry::Kind kind, const std::string& target, const std::string& temporary = "",
                           const std::string& backup = "") {
        return Entry{kind, Home(target).c_str(), temporary.empty() ? CString() : CString(Home(temporary).c_str()),
                     backup.empty() ? CString() : CString(Home(backup).c_str()), false};
    };
    WriteJournal({entry(Entry::create, "other/keep.txt", "lay/disk1/CAB5.tmp"),
                  entry(Entry::create, "lay/disk1/../keep.txt", "lay/disk1/CAB5.tmp"),
                  entry(Entry::create, "lay/disk1x/keep.txt", "lay/disk1x/CAB5.tmp"),
                  entry(Entry::create, "lay/Disk2x/keep.txt", "lay/Disk2x/CAB5.tmp"),
                  entry(Entry::create, "lay/disk1/notes.txt", "lay/disk1/notes.tmp"),
                  entry(Entry::madeFile, "lay/disk1/CAB1.tmp.txt"),
                  entry(Entry::remove, "lay/disk1/media1.hdr", "", "elsewhere/.keep.txt.cab-old"),
                  entry(Entry::madeFolder, "other")},
                 true);
    Recover();
    for (const std::string& file : kept)
        EXPECT_EQ(Read(file), "keep") << file;
    EXPECT_EQ(Read("lay/disk1/media1.hdr"), "header");
    EXPECT_EQ(Read("elsewhere/.keep.txt.cab-old"), "stolen");
}

}  // namespace
