// The journal of a save read back by the next open: the moves it planned are
// undone, names that need escaping come back whole, a line cut short is no
// entry. A journal is outside data: one that holds anything a save of the
// cabinet does not write (names outside the cabinet's disk folders, '.',
// '..', '/' or escapes the save never makes, links on the way, backups and
// temporary files not of the save's own schemes) is left as it is and the
// cabinet refused with it, and nothing anywhere changes; a created file goes again only when
// it is the very file the save moved in.
#include "storage/FileReplace.h"
#include "storage/SaveCommit.h"
#include "storage/SaveJournal.h"
#include "tools/VNPath.h"

#include "support/FileFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Entry = CSaveCommit::Entry;

// Every entry below a folder: a file's mode and bytes, a link's target.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), root).string();
        struct stat facts {};
        lstat(it->path().c_str(), &facts);
        if (S_ISLNK(facts.st_mode)) {
            entries[name] = "link to " + fs::read_symlink(it->path()).string();
        } else if (S_ISREG(facts.st_mode)) {
            std::ifstream file(it->path(), std::ios::binary);
            entries[name] = std::to_string(facts.st_mode & 07777) + ":" +
                            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        } else {
            entries[name] = "folder " + std::to_string(facts.st_mode & 07777);
        }
    }
    return entries;
}

class SaveCommitTest : public FileFixtureTest {
protected:
    void SetUp() override {
        FileFixtureTest::SetUp();
        std::filesystem::create_directories(Native("lay/disk1"));
    }
    std::string DiskOne() const { return Home("lay\\disk1"); }
    std::string Lines(const std::vector<Entry>& entries, bool planned) const {
        std::string text;
        for (const Entry& entry : entries)
            text += std::string(static_cast<LPCSTR>(CSaveJournal::Line(entry))) + "\n";
        return planned ? text + CSaveJournal::kPlanLine + "\n" : text;
    }
    void WriteJournal(const std::vector<Entry>& entries, bool planned, const std::string& cut = "") const {
        Write("lay/disk1/.media.cab-journal", Lines(entries, planned) + cut);
    }
    std::optional<_Error> Recover() const {
        return CSaveCommit::Recover(DiskOne().c_str(), "media", true, errOpenCABFile);
    }
    Entry Replace(const std::string& target, const std::string& temporary) const {
        return {Entry::replace, Home(target).c_str(), Home(temporary).c_str(),
                CSaveCommit::BackupPath(Home(target).c_str()), false};
    }
    // A create that moved the file now at target in.
    Entry Created(const std::string& target, const std::string& temporary) const {
        Entry entry{Entry::create, Home(target).c_str(), Home(temporary).c_str(), {}, false};
        BY_HANDLE_FILE_INFORMATION facts;
        EXPECT_TRUE(FileFactsOf(Native(target).c_str(), facts, true));
        entry.identity = {(ULONGLONG{facts.nFileSizeHigh} << 32) | facts.nFileSizeLow, facts.dwVolumeSerialNumber,
                          (ULONGLONG{facts.nFileIndexHigh} << 32) | facts.nFileIndexLow};
        return entry;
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
                  Replace(odd, "lay/Disk2/data/DAT1F.tmp"), Created("lay/disk1/media3.cab", "lay/disk1/CAB3.tmp")},
                 true);
    EXPECT_FALSE(Recover());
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
    EXPECT_FALSE(Recover());
    EXPECT_EQ(Read("lay/disk1/media1.hdr"), "old header");
    EXPECT_FALSE(Exists("lay/disk1/CABA.tmp"));
}

// A create whose temporary file is gone takes its name away again only when
// the file there is the one recorded: here the cabinet's own volume, named by
// a journal that planned to create it.
TEST_F(SaveCommitTest, ACreatedNameKeepsAFileThatIsNotTheOneRecorded) {
    Write("lay/disk1/media1.cab", "the cabinet's volume");
    Write("lay/disk1/media2.cab", "moved in");
    Entry other = Created("lay/disk1/media2.cab", "lay/disk1/CAB8.tmp");
    other.target = Home("lay\\disk1\\media1.cab").c_str();
    other.temporary = Home("lay\\disk1\\CAB9.tmp").c_str();
    WriteJournal({{Entry::create, Home("lay\\disk1\\media1.cab").c_str(), Home("lay\\disk1\\CAB9.tmp").c_str(), {}, false},
                  other},
                 true);
    EXPECT_FALSE(Recover());
    EXPECT_EQ(Read("lay/disk1/media1.cab"), "the cabinet's volume");
    EXPECT_EQ(Read("lay/disk1/media2.cab"), "moved in");
    EXPECT_FALSE(Exists("lay/disk1/.media.cab-journal"));
}

// How a planted journal reaches out: its text, "@" standing for the test's
// folder, and the links the folder holds.
struct Planted {
    const char* name;
    const char* text;
    bool done;  // the journal of a committed save
    std::vector<std::pair<const char*, const char*>> links;  // link, what it leads to
};

void PrintTo(const Planted& planted, std::ostream* out) { *out << planted.name; }

class PlantedJournal : public SaveCommitTest, public ::testing::WithParamInterface<Planted> {
protected:
    void SetUp() override {
        SaveCommitTest::SetUp();
        for (const char* file : {"lay/keep.txt", "other/keep.txt", "other/.keep.txt.cab-old", "other/CAB5.tmp",
                                 "other/DAT1.tmp", "lay/disk1x/keep.txt", "lay/Disk2x/keep.txt"})
            Write(file, std::string("keep ") + file);
        Write("other/readonly.txt", "read-only");
        fs::permissions(Native("other/readonly.txt"), fs::perms::owner_read | fs::perms::group_read);
        Write("lay/disk1/media1.hdr", "header");
        Write("lay/disk1/CAB1.tmp", "new header");
        Write("lay/disk1/notes.txt", "notes");
        fs::create_directories(Native("lay/disk1/sub"));
        for (const auto& [link, target] : GetParam().links) {
            fs::remove_all(Native(link));
            fs::create_symlink(Native(target), Native(link));
        }
    }
    std::string Text() const {
        std::string text = GetParam().text;
        for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
            text.replace(at, 1, Home());
        return text;
    }
};

TEST_P(PlantedJournal, IsLeftAsItIsAndRefusedAndNothingChanges) {
    const std::string journal = GetParam().done ? "lay/disk1/.media.cab-done" : "lay/disk1/.media.cab-journal";
    Write(journal, Text());
    const auto before = Snapshot(m_root);
    try {
        Recover();
        ADD_FAILURE() << "the journal was taken";
    } catch (const _Error& refusal) {
        EXPECT_EQ(refusal.Number, errOpenCABFile);
        EXPECT_NE(refusal.Description.Find(Native(journal).c_str()), -1) << static_cast<LPCSTR>(refusal.Description);
        EXPECT_NE(refusal.Description.Find("open it through the folders the journal names"), -1)
            << static_cast<LPCSTR>(refusal.Description);
    }
    EXPECT_EQ(Snapshot(m_root), before);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, PlantedJournal,
    ::testing::Values(
        Planted{"DotUnitsAndNulCommitted",
                "remove\t@\\lay\\disk1\\sub\\./../keep.txt%00\t@\\lay\\disk1\\sub\\../../keep.txt%00.cab-old\t0\n", true, {}},
        Planted{"DotUnitsAndNulPlanned",
                "remove\t@\\lay\\disk1\\sub\\./../keep.txt%00\t@\\lay\\disk1\\sub\\../../keep.txt%00.cab-old\t0\nplan\n",
                false, {}},
        Planted{"DotDotUnit", "create\t@\\lay\\disk1\\..\\keep.txt\t@\\lay\\disk1\\CAB5.tmp\t0\t0\t0\nplan\n", false, {}},
        Planted{"Slash", "remove\t@\\lay\\disk1/../keep.txt\t@\\lay\\disk1/../.keep.txt.cab-old\t0\n", true, {}},
        Planted{"EscapeNeverWritten", "remove\t@\\lay\\disk1%5C..%5Ckeep.txt\t@\\lay\\disk1%5C..%5C.keep.txt.cab-old\t0\n",
                true, {}},
        Planted{"LowerCaseEscape", "temporary\t@\\lay\\disk1\\CAB1%2etmp\n", false, {}},
        Planted{"Outside", "create\t@\\other\\keep.txt\t@\\other\\CAB5.tmp\t0\t0\t0\nplan\n", false, {}},
        Planted{"BesideTheDiskFolder", "remove\t@\\lay\\keep.txt\t@\\lay\\.keep.txt.cab-old\t0\n", true, {}},
        Planted{"FoldersNamedLikeDiskFolders",
                "temporary\t@\\lay\\disk1x\\CAB5.tmp\ntemporary\t@\\lay\\Disk2x\\CAB5.tmp\n", false, {}},
        Planted{"NotATemporaryName", "create\t@\\lay\\disk1\\notes.txt\t@\\lay\\disk1\\notes.tmp\t0\t0\t0\nplan\n", false, {}},
        Planted{"TemporaryNotBesideItsTarget", "create\t@\\lay\\disk1\\sub\\x.dat\t@\\lay\\disk1\\CAB1.tmp\t0\t0\t0\nplan\n",
                false, {}},
        Planted{"BackupElsewhere", "remove\t@\\lay\\disk1\\media1.hdr\t@\\other\\.keep.txt.cab-old\t0\n", true, {}},
        Planted{"FolderOutside", "folder\t@\\other\n", false, {}},
        Planted{"SubFolderLink",
                "temporary\t@\\lay\\disk1\\sub\\DAT1.tmp\n"
                "replace\t@\\lay\\disk1\\sub\\readonly.txt\t@\\lay\\disk1\\sub\\DAT1.tmp\t@\\lay\\disk1\\sub\\.readonly.txt.cab-old\t1\n"
                "remove\t@\\lay\\disk1\\sub\\keep.txt\t@\\lay\\disk1\\sub\\.keep.txt.cab-old\t0\nplan\n",
                false, {{"lay/disk1/sub", "other"}}},
        Planted{"SubFolderLinkCommitted", "remove\t@\\lay\\disk1\\sub\\keep.txt\t@\\lay\\disk1\\sub\\.keep.txt.cab-old\t0\n",
                true, {{"lay/disk1/sub", "other"}}},
        Planted{"DiskFolderLink",
                "temporary\t@\\lay\\Disk2\\DAT1.tmp\nfolder\t@\\lay\\Disk2\n"
                "remove\t@\\lay\\Disk2\\keep.txt\t@\\lay\\Disk2\\.keep.txt.cab-old\t1\nplan\n",
                false, {{"lay/Disk2", "other"}}},
        Planted{"DiskFolderLinkOtherCase", "remove\t@\\lay\\DISK2\\keep.txt\t@\\lay\\DISK2\\.keep.txt.cab-old\t0\n", true,
                {{"lay/disk2", "other"}}},
        Planted{"BackupLink",
                "replace\t@\\lay\\disk1\\media1.hdr\t@\\lay\\disk1\\CAB1.tmp\t@\\lay\\disk1\\.media1.hdr.cab-old\t1\nplan\n",
                false, {{"lay/disk1/.media1.hdr.cab-old", "other/readonly.txt"}}},
        Planted{"TargetLink", "temporary\t@\\lay\\disk1\\CAB7.tmp\n", false, {{"lay/disk1/CAB7.tmp", "other/CAB5.tmp"}}},
        Planted{"LineAfterThePlan", "plan\ntemporary\t@\\lay\\disk1\\CAB1.tmp\n", false, {}},
        Planted{"UnknownLine", "rename\t@\\lay\\disk1\\CAB1.tmp\n", false, {}},
        Planted{"MissingField", "remove\t@\\lay\\disk1\\media1.hdr\t@\\lay\\disk1\\.media1.hdr.cab-old\n", true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Where a save's move would land, as a later open would judge it: a target
// reached through a link in the cabinet's folders fails the plan, before
// anything moves, and what lies outside stays.
struct LinkedTarget {
    const char* name;
    const char* link;  // made a link to other/
    const char* target;
};

void PrintTo(const LinkedTarget& linked, std::ostream* out) { *out << linked.name; }

class SaveThroughALink : public SaveCommitTest, public ::testing::WithParamInterface<LinkedTarget> {};

TEST_P(SaveThroughALink, FailsThePlanAndMovesNothing) {
    const LinkedTarget& linked = GetParam();
    Write("other/x.dat", "outside");
    Write("lay/disk1/media1.hdr", "header");
    fs::create_directories(Native(linked.link).substr(0, Native(linked.link).rfind('/')));
    fs::create_directory_symlink(Native("other"), Native(linked.link));
    const auto before = Snapshot(m_root);
    try {
        CSaveCommit save(DiskOne().c_str(), "media", {});
        const CString target = Home(linked.target).c_str();
        save.Place(save.WriteTemporary(CString(CVNPath(target).GetPath()), {'n', 'e', 'w'}), target);
        save.Commit();
        ADD_FAILURE() << "the save moved a file through a link";
    } catch (const _Error& failure) {
        EXPECT_EQ(failure.Number, errFileMove);
        EXPECT_NE(failure.Description.Find("a place reached through a symbolic link"), -1)
            << static_cast<LPCSTR>(failure.Description);
    }
    EXPECT_EQ(Snapshot(m_root), before);
}

INSTANTIATE_TEST_SUITE_P(Links, SaveThroughALink,
                         ::testing::Values(LinkedTarget{"SubFolder", "lay/disk1/sub", "lay\\disk1\\sub\\x.dat"},
                                           LinkedTarget{"DiskFolder", "lay/Disk2", "lay\\Disk2\\x.dat"},
                                           LinkedTarget{"DeeperFolder", "lay/disk1/data/sub", "lay\\disk1\\data\\sub\\x.dat"}),
                         [](const auto& info) { return std::string(info.param.name); });
