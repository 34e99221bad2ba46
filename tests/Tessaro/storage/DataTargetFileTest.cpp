#include "tests/support/FileFixture.h"

#include "src/Tessaro/storage/DataTargetFile.h"
#include "src/Tessaro/storage/FileDateTime.h"
#include "src/Tessaro/storage/FileWrite.h"

#include "src/Tessaro/ErrorRecord.h"

#include "platform/Handles.h"
#include "platform/Time.h"

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class PlainTargetTest : public FileFixtureTest {
protected:
    size_t EntriesIn(const std::string& folder) const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(Native(folder)), {}));
    }
    void MakeReadOnly(const std::string& relative) const {
        fs::permissions(Native(relative), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    bool IsReadOnly(const std::string& relative) const {
        return (fs::status(Native(relative)).permissions() & fs::perms::owner_write) == fs::perms::none;
    }
    // The local broken-down last-write time.
    std::tm WrittenAt(const std::string& relative) const {
        const std::time_t written =
            std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(fs::last_write_time(Native(relative))));
        std::tm local{};
        localtime_r(&written, &local);
        return local;
    }
    static void WriteText(CDataTargetFile& target, const std::string& text) {
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(target.GetHandle(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    }
    static LONG NumberOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const _Error& error) {
            return error.Number;
        }
        return 0;
    }
};

TEST_F(PlainTargetTest, ACommittedTargetReplacesTheOldFileAndTellsItsSize) {
    Write("disk/a.dat", std::string(1000, 'o'));
    MakeReadOnly("disk/a.dat");
    CDataTargetFile target;
    target.Open(Home("disk\\a.dat").c_str(), false);
    WriteText(target, "new");
    EXPECT_EQ(target.GetPosition(), 3u);
    EXPECT_EQ(Read("disk/a.dat"), std::string(1000, 'o')) << "nothing changes before Close";
    EXPECT_EQ(target.Close(0, 0), 1000u);
    EXPECT_EQ(Read("disk/a.dat"), "new");
    EXPECT_EQ(EntriesIn("disk"), 1u) << "no temporary file is left";
    EXPECT_EQ(target.Close(0, 0), 0u) << "a closed target does nothing";
}

TEST_F(PlainTargetTest, ATargetOverNoFileAnswers0AndMakesItsFolder) {
    CDataTargetFile target;
    target.Open(Home("disk\\sub\\b.dat").c_str(), false);
    WriteText(target, "data");
    EXPECT_EQ(target.Close(0x2A43, 0x2023), 0u);  // 2001-02-03 04:01:06
    EXPECT_EQ(Read("disk/sub/b.dat"), "data");
    const std::tm written = WrittenAt("disk/sub/b.dat");
    EXPECT_EQ(written.tm_year, 101);
    EXPECT_EQ(written.tm_mon, 1);
    EXPECT_EQ(written.tm_mday, 3);
    EXPECT_EQ(written.tm_hour, 4);
    EXPECT_EQ(written.tm_min, 1);
    EXPECT_EQ(written.tm_sec, 6);
}

TEST_F(PlainTargetTest, ADiscardedTargetLeavesNothing) {
    Write("disk/keep.txt", "k");
    CDataTargetFile target;
    target.Open(Home("disk\\http").c_str(), true);
    WriteText(target, "web");
    EXPECT_EQ(target.Close(0, 0), 0u);
    EXPECT_FALSE(Exists("disk/http"));
    EXPECT_EQ(EntriesIn("disk"), 1u);
}

TEST_F(PlainTargetTest, AnUnfinishedTargetNeverReplacesTheOldFile) {
    Write("disk/a.dat", "old");
    {
        CDataTargetFile target;
        target.Open(Home("disk\\a.dat").c_str(), false);
        WriteText(target, "half");
    }
    EXPECT_EQ(Read("disk/a.dat"), "old");
    EXPECT_EQ(EntriesIn("disk"), 1u);
}

TEST_F(PlainTargetTest, AFailedReplacementKeepsTheTarget) {
    Write("disk/a.dat/inside.txt", "i");
    CDataTargetFile target;
    target.Open(Home("disk\\a.dat").c_str(), false);
    WriteText(target, "new");
    EXPECT_EQ(NumberOf([&] { target.Close(0, 0); }), errInternal);
    EXPECT_EQ(Read("disk/a.dat/inside.txt"), "i");
    EXPECT_EQ(EntriesIn("disk"), 1u);
}

TEST_F(PlainTargetTest, APathWithoutFileNameOnlyMakesTheFolder) {
    CDataTargetFile target;
    target.Open(Home("disk\\new\\").c_str(), false);
    EXPECT_EQ(target.GetHandle(), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(fs::is_directory(Native("disk/new")));
    EXPECT_EQ(target.Close(0, 0), 0u);
}

TEST_F(PlainTargetTest, AFileWriteCreatesItsFolderAndRefusesAReadOnlyFile) {
    {
        CDestinationFolders folders;
        CFileWrite file;
        file.Create(Home("out\\sub\\x.bin").c_str(), "", folders);
        DWORD written = 0;
        file.Write(reinterpret_cast<const BYTE*>("abc"), 3, 99, written, true);
        EXPECT_EQ(written, 3u);
        EXPECT_EQ(file.GetFreeSpace(), 0x7FFFFFFFFFFFFFFF);
        file.Close();
    }
    EXPECT_EQ(Read("out/sub/x.bin"), "abc");
    MakeReadOnly("out/sub/x.bin");
    CDestinationFolders folders;
    CFileWrite again;
    EXPECT_EQ(NumberOf([&] {
                  again.Create(Home("out\\sub\\x.bin").c_str(), "", folders);
                  again.Close();
              }),
              errOpenFileWrite);
    EXPECT_EQ(Read("out/sub/x.bin"), "abc");
}

TEST_F(PlainTargetTest, StampingKeepsAReadOnlyFileReadOnly) {
    Write("f.txt", "x");
    MakeReadOnly("f.txt");
    SetFileDateTime(Home("f.txt").c_str(), 36925.5 + 7.0 / 86400);  // 2001-02-03 12:00:07
    const std::tm written = WrittenAt("f.txt");
    EXPECT_EQ(written.tm_hour, 12);
    EXPECT_EQ(written.tm_sec, 6);
    EXPECT_TRUE(IsReadOnly("f.txt"));
}

TEST_F(PlainTargetTest, StampingWithNoTimeOrOnAMissingFileChangesNothing) {
    Write("f.txt", "x");
    const auto before = fs::last_write_time(Native("f.txt"));
    SetFileDateTime(Home("f.txt").c_str(), 0);
    EXPECT_EQ(fs::last_write_time(Native("f.txt")), before);
    SetFileDateTime(Home("none.txt").c_str(), 36925.5);
    EXPECT_FALSE(Exists("none.txt"));
}

TEST_F(PlainTargetTest, AFileTimeStampsTheSameInstant) {
    Write("f.txt", "x");
    SYSTEMTIME universal{2010, 7, 0, 14, 9, 30, 44, 0};
    FILETIME time;
    ASSERT_TRUE(SystemTimeToFileTime(&universal, &time));
    SetFileDateTimeFromFileTime(Home("f.txt").c_str(), time);
    const auto written = std::chrono::file_clock::to_sys(fs::last_write_time(Native("f.txt")));
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(written.time_since_epoch()).count(), 1279099844);
}

}  // namespace
