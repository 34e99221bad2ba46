/*
 * Pins down the file queries of CSystem: existence, size, attributes, kind by extension, times,
 * type name, version and languages, along with its shared last error. Most tests build a small
 * tree on disk, ask CSystem about it by path and compare the answer as text or number. Missing
 * files are asked about as well, since their answers differ from call to call. Tests that change
 * PATH or TZ put the old value back at their end, because the environment is shared by the whole
 * process.
 */
#include "tools/System.h"

#include "../support/TempFolder.h"
#include "../support/VersionImages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Copies by the stored length, so a zero byte inside the text would show up in a comparison.
std::string Text(const CString& text) { return std::string(static_cast<LPCSTR>(text), text.GetLength()); }

// Home() gives the spelling that CSystem takes and returns, Native() the one for POSIX and
// standard library calls on the same tree.
class SystemTest : public TempTreeTest {};

TEST(SystemLastError, ResetSetAndReadTheSharedState) {
    CSystem::SetLastSystemError(5);
    CSystem::SetLastSystemErrorPath("C:\\x\\y");
    EXPECT_EQ(CSystem::GetLastSystemError(), 5u);
    EXPECT_EQ(Text(CSystem::GetLastSystemErrorPath()), "C:\\x\\y");
    // Setting a code and setting a path are separate steps, so a caller that sets only the code
    // keeps the path of an earlier failure.
    CSystem::SetLastSystemError(0xFFFFFFFD);  // the path stays as it is
    EXPECT_EQ(CSystem::m_dwLastError, 0xFFFFFFFDu);
    EXPECT_EQ(Text(CSystem::m_pthLastError), "C:\\x\\y");
    SetLastError(ERROR_ACCESS_DENIED);
    // Without an argument the code is taken from GetLastError(). The value before it was
    // 0xFFFFFFFD, so the result cannot be a leftover.
    CSystem::SetLastSystemError();
    EXPECT_EQ(CSystem::GetLastSystemError(), ERROR_ACCESS_DENIED);
    // Reset is the call that clears both halves, code and path.
    CSystem::ResetLastSystemError();
    EXPECT_EQ(CSystem::GetLastSystemError(), 0u);
    EXPECT_TRUE(CSystem::GetLastSystemErrorPath().IsEmpty());
}

TEST_F(SystemTest, ExistenceOfFilesAndFolders) {
    const std::string file = MakeFile("dir/a.txt");
    const std::string folder = MakeFolder("dir");
    // Covers a folder with and without a trailing backslash, a drive root, and A.TXT for a file
    // made as a.txt, which must match because case does not count.
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {file, true},
        {folder, true},
        {folder + "\\", true},
        {Home("dir/A.TXT"), true},
        {Home("dir/missing.txt"), false},
        {Home("nothing/a.txt"), false},
        {"C:\\", true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.path);
        EXPECT_EQ(CSystem::DoesFileExist(item.path.c_str()), item.exists);
        // For these paths the web page test gives the same answer as plain existence, even for
        // folders.
        EXPECT_EQ(CSystem::IsValidWebPageFile(item.path.c_str()), item.exists);
    }
}

TEST_F(SystemTest, BareNameIsFoundAlongTheSearchPath) {
    MakeFile("bin/vn-tool.bin");
    const std::string previous = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The new folder goes in front of the old PATH, so the bare name can be found without any
    // folder in it. The checks below are EXPECTs, which let a failing test still reach the line
    // that restores PATH.
    setenv("PATH", (Native("bin") + ":" + previous).c_str(), 1);
    EXPECT_TRUE(CSystem::DoesFileExist("vn-tool.bin"));
    CPathEx found;
    EXPECT_TRUE(CSystem::FindFileInSystemPath("vn-tool.bin", found));
    // The result is a full path in home form, although PATH holds the native spelling.
    EXPECT_EQ(Text(found), Home("bin/vn-tool.bin"));
    EXPECT_FALSE(CSystem::FindFileInSystemPath("vn-no-such-tool.bin", found));
    setenv("PATH", previous.c_str(), 1);
}

TEST_F(SystemTest, FindDataOfAFileAndOfTheRoot) {
    const std::string file = MakeFile("b.txt", 12);
    WIN32_FIND_DATA data;
    ASSERT_TRUE(CSystem::GetFileInfo(file.c_str(), &data));
    EXPECT_STREQ(data.cFileName, "b.txt");
    EXPECT_EQ(data.nFileSizeLow, 12u);
    // A root answers its first entry.
    ASSERT_TRUE(CSystem::GetFileInfo("C:", &data));
    EXPECT_NE(data.cFileName[0], '\0');
    EXPECT_STRNE(data.cFileName, ".");
    // The 7 is a marker: a failed lookup must clear the structure instead of leaving the data of
    // the previous file.
    data.nFileSizeLow = 7;
    EXPECT_FALSE(CSystem::GetFileInfo(Home("missing").c_str(), &data));
    EXPECT_EQ(data.nFileSizeLow, 0u);
}

TEST_F(SystemTest, SizesOfFilesFoldersAndMissingPaths) {
    const std::string file = MakeFile("c.bin", 1536);
    const std::string folder = MakeFolder("sub");
    EXPECT_EQ(CSystem::GetFileSize(file.c_str()), 1536u);
    EXPECT_EQ(CSystem::GetFileSizeEx(file.c_str()), 1536);
    // A folder reports size 0, the same as a missing file, so the size alone cannot tell them from
    // an empty file.
    EXPECT_EQ(CSystem::GetFileSize(folder.c_str()), 0u);
    EXPECT_EQ(CSystem::GetFileSizeEx(folder.c_str()), 0);
    EXPECT_EQ(CSystem::GetFileSizeEx(Home("missing").c_str()), 0);
}

TEST_F(SystemTest, SparseFileBeyondFourGigabytesReportsItsFullSize) {
    const std::string home = MakeFile("big.bin");
    // 5 * 2^30 + 123 = 5,368,709,243 bytes, which does not fit into 32 bits.
    const int64_t size = (int64_t{5} << 30) + 123;
    const int fd = open(Native("big.bin").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // Extending by ftruncate sets the length without writing the data, which keeps the test quick
    // and small on disk.
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
    EXPECT_EQ(CSystem::GetFileSizeEx(home.c_str()), size);
    // The DWORD variant keeps the low 32 bits only: 5,368,709,243 - 4,294,967,296 = 1,073,741,947.
    EXPECT_EQ(CSystem::GetFileSize(home.c_str()), static_cast<DWORD>(size & 0xFFFFFFFF));
    // Megabytes are the largest unit here, so 5 GB reads 5,120MB, and the 123 extra bytes are
    // dropped.
    EXPECT_EQ(Text(CSystem::GetFileSizeExAsString(home.c_str(), 1, true)), "5,120MB");
    EXPECT_EQ(Text(CSystem::GetFileSizeExAsString(home.c_str(), 2, false)), "5,368,709,243");
}

TEST_F(SystemTest, SizeTextsByUnit) {
    const std::string kb = MakeFile("kb.bin", 1536);
    const std::string small = MakeFile("small.bin", 500);
    const std::string empty = MakeFile("empty.bin");
    const std::string mb = MakeFile("mb.bin", 0x100000 * 3 + 5);
    const std::string folder = MakeFolder("dir");
    const std::string missing = Home("missing.bin");
    // Unit 1 picks the unit by size, 2 is bytes, 3 is KB and 4 is MB. Values round down, 1,536
    // bytes being 1KB, but small ones have rules of their own: 500 bytes in KB gives 1, and 1,536
    // bytes in MB gives 1 while 500 gives 0. The 3 * 0x100000 + 5 byte file reads 3,072 in KB. A
    // folder has an empty text, whereas a missing file reads as zero.
    const struct {
        std::string path;
        int unit;
        bool withUnit;
        const char* text;
    } cases[] = {
        {kb, 1, false, "1"},           {kb, 1, true, "1KB"},       {kb, 2, false, "1,536"},
        {kb, 2, true, "1,536 Bytes"},  {kb, 3, true, "1KB"},       {kb, 4, false, "1"},
        {small, 4, false, "0"},        {small, 3, false, "1"},     {small, 1, true, "500 Bytes"},
        {empty, 3, false, "0"},        {empty, 4, true, "0MB"},    {mb, 1, true, "3MB"},
        {mb, 3, false, "3,072"},       {folder, 1, true, ""},      {missing, 2, true, "0 Bytes"},
        {missing, 1, false, "0"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.path + " unit " + std::to_string(item.unit));
        EXPECT_EQ(Text(CSystem::GetFileSizeExAsString(item.path.c_str(), item.unit, item.withUnit)), item.text);
    }
}

TEST_F(SystemTest, AttributeLettersAndKinds) {
    const std::string plain = MakeFile("plain.txt");
    const std::string readOnly = MakeFile("ro.txt");
    // Taking away the write permission is what makes the file read-only to CSystem, which turns A
    // into RA.
    chmod(Native("ro.txt").c_str(), 0444);
    const std::string folder = MakeFolder("dir");
    const std::string missing = Home("missing");
    EXPECT_EQ(Text(CSystem::GetFileAttributesAsString(plain.c_str())), "A");
    EXPECT_EQ(Text(CSystem::GetFileAttributesAsString(readOnly.c_str())), "RA");
    // A folder and a missing path both give an empty text, so the letters do not tell them apart.
    EXPECT_EQ(Text(CSystem::GetFileAttributesAsString(folder.c_str())), "");
    EXPECT_EQ(Text(CSystem::GetFileAttributesAsString(missing.c_str())), "");
    EXPECT_TRUE(CSystem::IsFileReadOnly(readOnly.c_str()));
    EXPECT_FALSE(CSystem::IsFileReadOnly(plain.c_str()));
    EXPECT_TRUE(CSystem::IsFolder(folder.c_str()));
    EXPECT_FALSE(CSystem::IsFile(folder.c_str()));
    EXPECT_TRUE(CSystem::IsFile(plain.c_str()));
    // IsFile is also true for a path that does not exist, so callers that need a real file must
    // test for existence too.
    EXPECT_TRUE(CSystem::IsFile(missing.c_str()));
    EXPECT_FALSE(CSystem::IsFolder(missing.c_str()));
}

TEST(SystemKinds, ExtensionTests) {
    // Only the last extension counts, in any case: x.DLL is a resource file, x.dll.txt is not, and
    // a bare "dll" has no extension at all. The TrueType rows are fonts too, while .fon is a font
    // but not TrueType.
    const struct {
        const char* path;
        bool resource, font, trueType, driver;
    } cases[] = {
        {"C:\\a\\x.DLL", true, false, false, false},  {"x.exe", true, false, false, false},
        {"x.ocx", true, false, false, false},         {"x.Ttf", false, true, true, false},
        {"x.ttc", false, true, true, false},          {"x.fon", false, true, false, false},
        {"x.vxd", false, false, false, true},         {"x.PDR", false, false, false, true},
        {"x.mdp", false, false, false, true},         {"x.386", false, false, false, true},
        {"x.dll.txt", false, false, false, false},    {"dll", false, false, false, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.path);
        EXPECT_EQ(CSystem::IsResourceFile(item.path), item.resource);
        EXPECT_EQ(CSystem::IsFontFile(item.path), item.font);
        EXPECT_EQ(CSystem::IsTrueTypeFontFile(item.path), item.trueType);
        EXPECT_EQ(CSystem::Is9xDriverFile(item.path), item.driver);
    }
}

TEST_F(SystemTest, TimesAsCTimeAndAsLocalTexts) {
    const std::string file = MakeFile("t.txt");
    const time_t written = 1614834367;  // 2021-03-04 05:06:07 UTC
    // Sets access and modification time alike; the creation time cannot be set this way, so below
    // it is only checked for not being empty.
    const timespec times[2] = {{written, 0}, {written, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Native("t.txt").c_str(), times, 0), 0);
    const std::string previousZone = std::getenv("TZ") ? std::getenv("TZ") : "";
    // The texts are in local time, so the zone is fixed to UTC to make the expected hour hold on
    // any machine. The tzset() call makes the C library take up the change.
    setenv("TZ", "UTC", 1);
    tzset();
    CTime created, accessed, modified;
    ASSERT_TRUE(CSystem::GetFileDateTime(file.c_str(), created, accessed, modified));
    EXPECT_EQ(modified.GetTime(), written);
    EXPECT_EQ(accessed.GetTime(), written);
    // Month, day and hour carry no leading zero, and the clock has twelve hours.
    EXPECT_EQ(Text(CSystem::GetFileLastModifiedAsString(file.c_str())), "3/4/2021 5:06:07 AM");
    EXPECT_FALSE(CSystem::GetFileCreationTimeAsString(file.c_str()).IsEmpty());
    EXPECT_FALSE(CSystem::GetFileDateTime(Home("missing").c_str(), created, accessed, modified));
    EXPECT_EQ(Text(CSystem::GetFileLastModifiedAsString(Home("missing").c_str())), "");
    EXPECT_EQ(Text(CSystem::GetFileCreationTimeAsString(Home("missing").c_str())), "");
    // An unset TZ and an empty one mean different things, so an empty previous value is restored
    // by removing the variable.
    if (previousZone.empty()) unsetenv("TZ"); else setenv("TZ", previousZone.c_str(), 1);
    tzset();
}

TEST_F(SystemTest, TypeNames) {
    // The name is built from the extension in capitals. A file without one is just "File", and a
    // folder is "File Folder" even when its name has an extension, as d.x has.
    EXPECT_EQ(Text(CSystem::GetFileTypeAsString(MakeFile("a.txt").c_str())), "TXT File");
    EXPECT_EQ(Text(CSystem::GetFileTypeAsString(MakeFile("README").c_str())), "File");
    EXPECT_EQ(Text(CSystem::GetFileTypeAsString(MakeFolder("d.x").c_str())), "File Folder");
    EXPECT_EQ(Text(CSystem::GetFileTypeAsString(Home("missing.txt").c_str())), "");
}

TEST(SystemVersion, ReportsWindowsNt51) {
    // Starts at 7 so that the expected 0 proves that the call wrote it.
    DWORD first = 7;
    DWORD flag = 0;
    EXPECT_TRUE(CSystem::GetVersion(first, flag));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(flag, 0x400000u);
    EXPECT_TRUE(CSystem::IsWinNT());
}

TEST_F(SystemTest, WritableFolderTestLeavesNothingBehind) {
    const std::string folder = MakeFolder("w");
    EXPECT_TRUE(CSystem::IsFolderWritable(folder.c_str()));
    // An existing folder must be as empty after the test as before it.
    EXPECT_TRUE(std::filesystem::is_empty(Native("w")));
    // Every level made for the test goes again, not only the last one.
    EXPECT_TRUE(CSystem::IsFolderWritable(Home("w/new/deeper/deepest").c_str()));
    EXPECT_FALSE(std::filesystem::exists(Native("w/new")));
    // An empty path, a relative one and one with a character that Windows names may not contain
    // are all refused.
    EXPECT_FALSE(CSystem::IsFolderWritable(""));
    EXPECT_FALSE(CSystem::IsFolderWritable("relative\\folder"));
    EXPECT_FALSE(CSystem::IsFolderWritable((folder + "\\a|b").c_str()));
}

TEST_F(SystemTest, VersionOfADriverFileAndOfFilesWithout) {
    // The two version numbers hold two 16-bit parts each: 0x50000 is 5 and 0, 0x8930001 is 0x893 =
    // 2195 and 1, which gives 5.0.2195.1.
    const Bytes image = LeImage(VersionBlockBytes(0x50000, 0x8930001, false));
    std::ofstream(Native("vmm.vxd"), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    DWORD ms = 7;
    DWORD ls = 7;
    ASSERT_TRUE(CSystem::GetFileVersion(Home("vmm.vxd").c_str(), &ms, &ls));
    EXPECT_EQ(ms, 0x50000u);
    EXPECT_EQ(ls, 0x8930001u);
    EXPECT_EQ(Text(CSystem::GetFileVersionAsString(Home("vmm.vxd").c_str(), ".")), "5.0.2195.1");
    EXPECT_EQ(Text(CSystem::GetFileVersion(Home("vmm.vxd").c_str(), CString(", "))), "5, 0, 2195, 1");
    const std::string text = MakeFile("plain.txt", 100);
    EXPECT_FALSE(CSystem::GetFileVersion(text.c_str(), &ms, &ls));
    // Both outputs are zeroed on failure, so the numbers of the driver file read before do not
    // survive.
    EXPECT_EQ(ms, 0u);
    EXPECT_EQ(ls, 0u);
    EXPECT_EQ(Text(CSystem::GetFileVersionAsString(text.c_str(), ".")), "");
    EXPECT_EQ(Text(CSystem::GetFileVersionAsString(Home("missing.dll").c_str(), ".")), "");
    // The 42 shows whether the list is touched. Only the empty path makes the query fail; a file
    // without version data and even a missing file succeed and add nothing.
    std::vector<LONG> languages{42};
    EXPECT_FALSE(CSystem::QueryFileLanguages("", languages));
    EXPECT_TRUE(CSystem::QueryFileLanguages(text.c_str(), languages));
    EXPECT_TRUE(CSystem::QueryFileLanguages(Home("missing.dll").c_str(), languages));
    EXPECT_EQ(languages, std::vector<LONG>{42});
}

// A resource that declares 8 bytes whose block claims 0xFFFF, with a key that
// runs to the end and a fixed part of 52 bytes behind it: 356 bytes in all.
TEST_F(SystemTest, ADriverBlockLongerThanItsResourceHasNoVersion) {
    // The first two bytes are the block's claimed length, 0xFFFF, and the next two the length of
    // its fixed part, 52.
    const Bytes image = LeImage({0xFF, 0xFF, 52, 0, 'V', 'S', '_', 'V'});
    ASSERT_EQ(image.size(), 356u);
    // The same bytes go through under each driver extension and as a .dll, so the refusal must not
    // depend on how the name selects the reader.
    for (const char* name : {"x.vxd", "x.386", "x.pdr", "x.mdp", "x.dll"}) {
        std::ofstream(Native(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        DWORD ms = 7;
        DWORD ls = 7;
        EXPECT_FALSE(CSystem::GetFileVersion(Home(name).c_str(), &ms, &ls)) << name;
        EXPECT_EQ(ms, 0u) << name;
        std::vector<LONG> languages;
        EXPECT_TRUE(CSystem::QueryFileLanguages(Home(name).c_str(), languages)) << name;
        EXPECT_TRUE(languages.empty()) << name;
    }
}

}  // namespace
