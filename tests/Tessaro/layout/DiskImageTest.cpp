/*
 * Checks the disks of a layout through their COM members against three things: the free bytes a
 * disk reports, its list of names, and the files really present on the host file system. A test
 * makes or opens a layout, takes a disk from it by number, adds, removes or registers files, then
 * reads the results back. Adding copies or moves at once, while removal waits for method 4 of the
 * layout, the save. Files are charged in whole clusters, 512 bytes on a layout144 disk and 2048 on
 * a CD-ROM one.
 */
#include "LayoutFixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

class DiskImageTest : public LayoutTest {
protected:
    IDispatchPtr Layout(LayoutTypes type = layout144) { return NewLayout(Home("out\\Disk1"), type); }
    IDispatchPtr CustomLayout(int32_t size) {
        // The braces make the enum value a 32-bit integer argument; the disk size in bytes comes
        // after it.
        return Object(ComMethod(Manager(), 2, Home("out\\Disk1").c_str(), int32_t{layoutCustom}, size));
    }
};

TEST_F(DiskImageTest, ANewDiskOneKeepsRoomForTheDirectoryTables) {
    IDispatchPtr layout = Layout();
    // The tables are charged to disk 1 before it holds a file: their starting 7681 bytes are one
    // more than 15 clusters of 512 hold, so 16 clusters, or 8192 bytes, are gone.
    EXPECT_EQ(FreeBytes(Disk(layout, 1)), 1457664 - 8192);
    EXPECT_EQ(FreeBytes(Disk(layout, 2)), 1457664);
}

TEST_F(DiskImageTest, FilesTakeWholeClustersAndTheirNamesGoToDiskOne) {
    IDispatchPtr layout = Layout();
    IDispatchPtr two = Disk(layout, 2);
    const std::string source = MakeFile("src/one.bin", 1);
    for (int i = 0; i < 31; ++i)
        AddFile(two, source, "f" + std::to_string(100 + i) + ".txt", fileCopy);
    // A one-byte file still takes a full cluster, so 31 files cost 15872 bytes on disk 2.
    EXPECT_EQ(FreeBytes(two), 1457664 - 31 * 512);
    // 7681 + 31 x (8 + 10) bytes of directory tables pass 8192.
    EXPECT_EQ(FreeBytes(Disk(layout, 1)), 1457664 - 8704);
    EXPECT_EQ(Read("out/Disk2/f100.txt"), "x");
}

TEST_F(DiskImageTest, ANameAlreadyOnTheDiskIsOnlyReplacedWhenAskedTo) {
    IDispatchPtr layout = Layout();
    IDispatchPtr two = Disk(layout, 2);
    AddFile(two, Write("src/first.txt", "first"), "a.txt", fileCopy);
    AddFile(two, Write("src/second.txt", std::string(600, 's')), "A.TXT", fileCopy);
    EXPECT_EQ(Read("out/Disk2/a.txt"), "first");
    // Names compare without regard to case, so A.TXT met a.txt and was skipped without an error;
    // the charge is still the one cluster of the five-byte file.
    EXPECT_EQ(FreeBytes(two), 1457664 - 512);
    AddFile(two, Native("src/second.txt"), "a.txt", fileCopy | fileOverwrite);
    EXPECT_EQ(Read("out/Disk2/a.txt"), std::string(600, 's'));
    // Replacing gives back the old cluster before the new file is charged: 600 bytes take two
    // clusters, so 1024 are used and not 1536.
    EXPECT_EQ(FreeBytes(two), 1457664 - 1024);
    EXPECT_EQ(Names(two), std::vector<std::string>{"a.txt"});
}

TEST_F(DiskImageTest, NewFoldersCostAClusterEach) {
    IDispatchPtr layout = Layout(layoutCDROM);
    IDispatchPtr two = Disk(layout, 2);
    AddFile(two, MakeFile("src/x.bin", 10), "\\a\\b\\x.bin", fileCopy);
    // The folders a and a\b take one cluster each and the ten-byte file a third. The leading
    // backslash of the target is dropped from the listed name.
    EXPECT_EQ(FreeBytes(two), 681984000 - 3 * 2048);
    EXPECT_EQ(Names(two), std::vector<std::string>{"a\\b\\x.bin"});
    AddFile(two, MakeFile("src/y.bin", 10), "a\\b\\y.bin", fileCopy);
    // Both folders exist by now, so the second file adds only its own cluster.
    EXPECT_EQ(FreeBytes(two), 681984000 - 4 * 2048);
}

TEST_F(DiskImageTest, AFileThatDoesNotFitIsRefused) {
    IDispatchPtr layout = CustomLayout(4096);
    IDispatchPtr two = Disk(layout, 2);
    try {
        AddFile(two, MakeFile("src/big.bin", 5000), "big.bin", fileCopy);
        // FAIL returns from the test instead of throwing, so the catch below can't swallow it.
        FAIL();
    } catch (const _com_error& error) {
        // 0x80040200 is the start of the HRESULT range for an interface's own errors, and the
        // layout error number is added to it.
        EXPECT_EQ(static_cast<uint32_t>(error.Error()), 0x80040200u + errMediaTooSmall);
        EXPECT_EQ(_bstr_t(error.Description()), "Media too small. Could not fit 'big.bin' on disk 2");
    }
    EXPECT_FALSE(Exists("out/Disk2/big.bin"));
    // A refused file must leave neither a copy in the folder nor a charge in the account.
    EXPECT_EQ(FreeBytes(two), 4096);
}

TEST_F(DiskImageTest, AnOverfilledDiskTellsANegativeFreeSpaceInBothHalves) {
    IDispatchPtr layout = CustomLayout(4096);
    IDispatchPtr two = Disk(layout, 2);
    // The file's 2048 bytes fit into 4096, so it is accepted, but its two new folders cost another
    // 4096. The total of 6144 takes the account to 4096 - 6144 = -2048.
    AddFile(two, MakeFile("src/x.bin", 2048), "a\\b\\x.bin", fileCopy);
    // Free space is one signed 64-bit number split in two: -2048 has the low half 0xFFFFF800, and
    // its sign fills the high half with ones, read back as -1. A caller that reads the low half
    // alone would see a huge positive amount.
    EXPECT_EQ(static_cast<DWORD>(ComGet(two, 2).lVal), 0xFFFFF800u);
    EXPECT_EQ(ComGet(two, 7).lVal, -1);
    EXPECT_EQ(FreeBytes(two), -2048);
}

TEST_F(DiskImageTest, ReservedBytesAtOrBeyondTheDiskSizeAreRefused) {
    IDispatchPtr two = Disk(CustomLayout(4096), 2);
    // The reserve must stay below the disk size: 4096 of 4096 is refused, and so is a negative
    // number. The accepted 2048 then comes straight off the free space.
    EXPECT_EQ(ErrorOf([&] { ComPut(two, 1, int32_t{4096}); }), errInvalidArgument);
    EXPECT_EQ(ErrorOf([&] { ComPut(two, 1, int32_t{-1}); }), errInvalidArgument);
    ComPut(two, 1, int32_t{2048});
    EXPECT_EQ(FreeBytes(two), 2048);
}

TEST_F(DiskImageTest, DisksAreMadeOnFirstUseFromOne) {
    IDispatchPtr layout = Layout();
    IDispatchPtr disks = Object(ComGet(layout, 0));
    // Asking for disk 5 is enough to bring the count to 5; no separate call adds a disk. Numbers
    // below 1 are refused.
    ComGet(disks, 0, int16_t{5});
    EXPECT_EQ(ComGet(disks, 1).iVal, 5);
    EXPECT_EQ(Path(Disk(layout, 5)), Native("out/Disk5"));
    EXPECT_EQ(ErrorOf([&] { ComGet(disks, 0, int16_t{0}); }), errInvalidArgument);
    EXPECT_EQ(ErrorOf([&] { ComGet(disks, 0, int16_t{-3}); }), errInvalidArgument);
}

TEST_F(DiskImageTest, ASingleFolderLayoutHasNoLimit) {
    IDispatchPtr layout = Layout(layoutSingle);
    IDispatchPtr seven = Disk(layout, 7);
    // Every disk number asked for here leads to the one folder Disk1, even 7.
    EXPECT_EQ(Path(seven), Native("out/Disk1"));
    // No limit is told as the largest signed 64-bit number: all ones in the low half and
    // 0x7FFFFFFF in the high half.
    EXPECT_EQ(static_cast<DWORD>(ComGet(seven, 2).lVal), 0xFFFFFFFFu);
    EXPECT_EQ(ComGet(seven, 7).lVal, 0x7FFFFFFF);
    AddFile(seven, MakeFile("src/x.bin", 100), "x.bin", fileCopy);
    EXPECT_TRUE(Exists("out/Disk1/x.bin"));
}

TEST_F(DiskImageTest, DiskFoldersAreFoundWithoutRegardToCase) {
    // The lower-case folder must exist before the layout is made, so that the disk has something
    // to find. On a case-sensitive file system a plain lookup of Disk2 would miss it and make a
    // second folder.
    MakeFolder("out/disk2");
    IDispatchPtr two = Disk(Layout(), 2);
    AddFile(two, MakeFile("src/x.bin", 1), "x.bin", fileCopy);
    EXPECT_TRUE(Exists("out/disk2/x.bin"));
    EXPECT_FALSE(Exists("out/Disk2"));
}

TEST_F(DiskImageTest, AMoveNeverLosesAFileReachedByAnotherSpelling) {
    IDispatchPtr two = Disk(Layout(), 2);
    Write("out/disk2/data.cab", "payload");
    // Source and target are the same file under two spellings. A move that deleted its target
    // first, or its source afterwards, would destroy the payload.
    AddFile(two, Home("out\\DISK2\\DATA.CAB"), "data.cab", fileMove);
    // The source path goes through a parent step, so comparing path texts would not show that it
    // names a file already on this disk.
    AddFile(two, Home("out\\disk2\\..\\disk2\\data.cab"), "other.cab", fileCopy);
    EXPECT_EQ(Read("out/disk2/data.cab"), "payload");
    EXPECT_EQ(Names(two), (std::vector<std::string>{"data.cab", "other.cab"}));
}

TEST_F(DiskImageTest, AMoveReplacesAReadOnlyTargetInOneStep) {
    IDispatchPtr two = Disk(Layout(), 2);
    Write("out/Disk2/a.cab", "old");
    // Without its write permission the old file can't be opened for writing, but a rename over it
    // needs rights on the folder only.
    std::filesystem::permissions(Native("out/Disk2/a.cab"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    AddFile(two, Write("tmp/CAB1.tmp", "new"), "a.cab", fileMove);
    EXPECT_EQ(Read("out/Disk2/a.cab"), "new");
    EXPECT_FALSE(Exists("tmp/CAB1.tmp"));
}

// A move is a rename; from another file system the file is copied beside
// the target first and renamed over it, and the source goes after.
TEST_F(DiskImageTest, AMoveFromAnotherFileSystemCopiesBesideTheTarget) {
    const std::filesystem::path elsewhere = "/dev/shm/vn-disk-image-move";
    std::error_code failed;
    std::filesystem::create_directories(elsewhere, failed);
    // This also makes the Disk2 folder, which the device comparison below needs.
    Write("out/Disk2/a.cab", "old");
    struct stat here {}, there {};
    // Two paths lie on one file system when their device numbers match; a rename would then
    // succeed and the copying path would stay untested, so the test is skipped.
    if (failed || stat(Native("out/Disk2").c_str(), &here) != 0 || stat(elsewhere.c_str(), &there) != 0 ||
        here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system at " << elsewhere;
    const std::filesystem::path source = elsewhere / "CAB2.tmp";
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // move reads it.
    std::ofstream(source) << "new";
    IDispatchPtr two = Disk(Layout(), 2);
    AddFile(two, source.string(), "a.cab", fileMove);
    EXPECT_EQ(Read("out/Disk2/a.cab"), "new");
    EXPECT_FALSE(std::filesystem::exists(source));
    // A single entry shows that the intermediate copy beside the target is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Native("out/Disk2")), {}), 1);
    std::filesystem::remove_all(elsewhere);
}

TEST_F(DiskImageTest, AFailedCopyKeepsTheOldTargetAndTheAccount) {
    IDispatchPtr two = Disk(Layout(), 2);
    AddFile(two, Write("src/a.txt", "old"), "a.txt", fileCopy);
    const LONGLONG free = FreeBytes(two);
    // With the overwrite flag the old file is due for replacement, yet the missing source must be
    // noticed before the file or its charge is given up.
    EXPECT_EQ(ErrorOf([&] { AddFile(two, Native("src/missing.txt"), "a.txt", fileCopy | fileOverwrite); }),
              errFileCopy);
    EXPECT_EQ(Read("out/Disk2/a.txt"), "old");
    EXPECT_EQ(FreeBytes(two), free);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Native("out/Disk2")), {}), 1);
}

TEST_F(DiskImageTest, RemovedFilesGoAtSaveUnlessAddedAgain) {
    IDispatchPtr layout = Layout();
    IDispatchPtr one = Disk(layout, 1);
    AddFile(one, Write("src/a.cab", std::string(700, 'a')), "a.cab", fileCopy);
    AddFile(one, Write("src/b.cab", "b"), "b.cab", fileCopy);
    ComMethod(one, 6, "A.CAB");
    ComMethod(one, 6, "b.cab");
    // The space comes back as soon as the names are removed: the 700-byte file returns two
    // clusters and b.cab one, although both files are still in the folder.
    EXPECT_EQ(FreeBytes(one), 1457664 - 8192);
    EXPECT_TRUE(Exists("out/Disk1/a.cab")) << "removal waits for Save";
    // Adding b.cab again cancels its pending deletion; otherwise the save would delete the file
    // just copied.
    AddFile(one, Native("src/b.cab"), "b.cab", fileCopy);
    ComMethod(layout, 4);
    EXPECT_FALSE(Exists("out/Disk1/a.cab"));
    EXPECT_TRUE(Exists("out/Disk1/b.cab"));
    EXPECT_EQ(Names(one), std::vector<std::string>{"b.cab"});
}

TEST_F(DiskImageTest, SaveDeletesOnlyInsideTheDiskFolder) {
    IDispatchPtr layout = Layout();
    IDispatchPtr one = Disk(layout, 1);
    Write("out/keep.txt", "keep");
    Write("out/Disk1/a.txt", "lower");
    Write("out/Disk1/A.TXT", "upper");
    // The name climbs out of Disk1 to a file that exists, so the save has to reject the path
    // itself and can't count on a failed lookup.
    ComMethod(one, 6, "..\\keep.txt");
    // Two files differ only in case here. The exact spelling must win over the case-blind match
    // used elsewhere, or the wrong one could go.
    ComMethod(one, 6, "a.txt");
    ComMethod(layout, 4);
    EXPECT_TRUE(Exists("out/keep.txt"));
    EXPECT_FALSE(Exists("out/Disk1/a.txt"));
    EXPECT_EQ(Read("out/Disk1/A.TXT"), "upper") << "only the file named is removed";
}

// The editor's way: a new layout in the old one's folder keeps the foreign
// files and drops the old cabinet's own.
TEST_F(DiskImageTest, ForeignFilesAreCarriedOverAndOwnFilesRemoved) {
    {
        IDispatchPtr old = Layout();
        IDispatchPtr one = Disk(old, 1);
        AddFile(one, Write("src/setup1.hdr", "h"), "setup1.hdr", fileCopy);
        AddFile(one, Write("src/setup1.cab", "c"), "setup1.cab", fileCopy);
        AddFile(one, Write("src/readme.txt", "r"), "docs\\readme.txt", fileCopy);
        ComMethod(old, 4);
    }
    // The old layout is read before the new one is saved, since both use the same layout.bin.
    IDispatchPtr old = OpenLayout(Home("out\\Disk1\\layout.bin"));
    IDispatchPtr fresh = Layout();
    IDispatchPtr oldOne = Disk(old, 1);
    IDispatchPtr newOne = Disk(fresh, 1);
    // The names are a snapshot, so the adds and removals in the loop don't disturb it. Removing
    // works for names the new layout never held, and a carried-over file is copied onto itself.
    for (const std::string& name : Names(oldOne)) {
        if (name.ends_with(".cab") || name.ends_with(".hdr"))
            ComMethod(newOne, 6, name.c_str());
        else
            AddFile(newOne, Path(oldOne) + "\\" + name, name, fileCopy);
    }
    ComMethod(fresh, 4);
    EXPECT_FALSE(Exists("out/Disk1/setup1.hdr"));
    EXPECT_FALSE(Exists("out/Disk1/setup1.cab"));
    EXPECT_EQ(Read("out/Disk1/docs/readme.txt"), "r");
    EXPECT_EQ(Names(Disk(OpenLayout(Home("out\\Disk1\\layout.bin")), 1)), std::vector<std::string>{"docs\\readme.txt"});
}

TEST_F(DiskImageTest, DataFilesAreFoundInTheDiskFolder) {
    IDispatchPtr layout = Layout();
    IDispatchPtr two = Disk(layout, 2);
    Write("out/Disk2/Data/x.dat", std::string(513, 'd'));
    // A registered data file is looked up below the disk folder and charged where it lies: 513
    // bytes take two clusters. An empty name adds nothing.
    ComMethod(two, 8, "\\Data\\x.dat");
    ComMethod(two, 8, "");
    EXPECT_EQ(FreeBytes(two), 1457664 - 1024);
    // A file that can't be found costs no space, but its name is still recorded, as the list after
    // reopening shows.
    ComMethod(two, 8, Home("src\\missing.dat").c_str());
    EXPECT_EQ(FreeBytes(two), 1457664 - 1024);
    ComMethod(layout, 4);
    IDispatchPtr opened = OpenLayout(Home("out\\Disk1\\layout.bin"));
    // Only the last part of each path is kept, so the Data folder is gone from the name.
    EXPECT_EQ(Names(Disk(opened, 2)), (std::vector<std::string>{"x.dat", "missing.dat"}));
}

TEST_F(DiskImageTest, FileNamesAreListedFromOne) {
    IDispatchPtr two = Disk(Layout(), 2);
    AddFile(two, MakeFile("src/x.bin", 1), "x.bin", fileCopy);
    IDispatchPtr files = Object(ComGet(two, 4));
    EXPECT_EQ(Text(ComGet(files, 0, int32_t{1})), "x.bin");
    // With one file, 1 is the only valid index; 0 and 2 test both edges.
    EXPECT_EQ(ErrorOf([&] { ComGet(files, 2, int32_t{0}); }), errInvalidArgument);
    EXPECT_EQ(ErrorOf([&] { ComGet(files, 2, int32_t{2}); }), errInvalidArgument);
}

TEST_F(DiskImageTest, FilesAreStampedWithTheLayoutTime) {
    // vtMissing stands for an optional argument left out, so that the time can be given after it.
    IDispatchPtr layout = Object(ComMethod(Manager(), 2, Home("out\\Disk1").c_str(), int32_t{layout144}, vtMissing,
                                           _variant_t("2001-02-03 04:05:07")));
    AddFile(Disk(layout, 2), MakeFile("src/x.bin", 1), "x.bin", fileCopy);
    ComMethod(layout, 4);
    for (const char* file : {"out/Disk2/x.bin", "out/Disk1/layout.bin"}) {
        const std::time_t written =
            std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(std::filesystem::last_write_time(Native(file))));
        std::tm local{};
        // The layout time is local time, so the stamp is compared in local time too; tm_year
        // counts from 1900, which makes 2001 into 101.
        localtime_r(&written, &local);
        EXPECT_EQ(local.tm_year, 101);
        EXPECT_EQ(local.tm_hour, 4);
        EXPECT_EQ(local.tm_sec, 6) << file << ": DOS times keep even seconds";
    }
}

}  // namespace
