#include "platform/Files.h"
#include "platform/FolderListing.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string HomeForm(const std::string& native) {
    std::string home = "C:" + native;
    for (char& c : home)
        if (c == '/')
            c = '\\';
    return home;
}

// A real temporary folder that is also the current folder during the test.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string base = fs::temp_directory_path() / "vnfiles-XXXXXX";
        ASSERT_NE(mkdtemp(base.data()), nullptr);
        char real[PATH_MAX];
        ASSERT_NE(realpath(base.c_str(), real), nullptr);
        root_ = real;
        previous_ = fs::current_path();
        fs::current_path(root_);
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root_);
    }
    std::string Make(const std::string& relative, size_t size = 0) {
        std::string path = root_ + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << std::string(size, 'x');
        return path;
    }
    std::string MakeFolder(const std::string& relative) {
        std::string path = root_ + "/" + relative;
        fs::create_directories(path);
        return path;
    }
    std::string Home(const std::string& relative = "") const {
        return HomeForm(relative.empty() ? root_ : root_ + "/" + relative);
    }

    std::string root_;
    fs::path previous_;
};

std::string Native(const std::string& path) {
    std::string native;
    return ToNativePath(path.c_str(), native) ? native : "<fails " + std::to_string(GetLastError()) + ">";
}

std::string HomePath(const std::string& path) {
    std::string home;
    return ToHomePath(path.c_str(), home) ? home : "<fails " + std::to_string(GetLastError()) + ">";
}

std::vector<std::string> FindAll(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return {"<fails " + std::to_string(GetLastError()) + ">"};
    do
        names.push_back(data.cFileName);
    while (FindNextFileA(search, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    return names;
}

std::string Fails(DWORD code) { return "<fails " + std::to_string(code) + ">"; }

}  // namespace

TEST_F(FilesTest, TranslatesHomeAndNativePaths) {
    struct Case {
        std::string path;
        std::string native;
    } cases[] = {
        {"C:\\vn-none\\b.txt", "/vn-none/b.txt"},
        {"c:/vn-none/b.txt", "/vn-none/b.txt"},
        {"\\vn-none\\b", "/vn-none/b"},
        {"C:\\vn-none\\a\\..\\b\\.\\c\\", "/vn-none/b/c/"},
        {"C:\\..\\..\\vn-none", "/vn-none"},
        {"/vn-none//x\\y", "/vn-none/x/y"},
        {"//vn-none", "/vn-none"},
        {"C:\\", "/"},
        {"C:", root_},
        {".", root_},
        {"C:sub\\x.txt", root_ + "/sub/x.txt"},
        {"sub/x.txt", root_ + "/sub/x.txt"},
        {"..\\" + fs::path(root_).filename().string(), root_},
        {"D:\\x", Fails(ERROR_PATH_NOT_FOUND)},
        {"d:x", Fails(ERROR_PATH_NOT_FOUND)},
        {"\\\\server\\share\\x", Fails(ERROR_BAD_NETPATH)},
        {"\\/server/share", Fails(ERROR_BAD_NETPATH)},
        {"", Fails(ERROR_PATH_NOT_FOUND)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Native(c.path), c.native) << c.path;
}

TEST_F(FilesTest, HomeFormIsFoundFromTheTextAlone) {
    struct Case {
        std::string path;
        std::string home;
    } cases[] = {
        {"/home/ann/x.txt", "C:\\home\\ann\\x.txt"},
        {"/", "C:\\"},
        {"sub/x.txt", Home("sub\\x.txt")},
        {"C:\\dir\\", "C:\\dir\\"},
        {"C:\\dir\\.", "C:\\dir"},
        {"c:\\a\\..\\..", "c:\\"},
        {"D:\\a\\..\\b", "D:\\b"},
        {"D:x", "D:\\x"},
        {"\\\\srv\\share\\a\\..\\..\\b", "\\\\srv\\share\\b"},
        {"\\\\srv\\share\\", "\\\\srv\\share\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HomePath(c.path), c.home) << c.path;
}

// What a program hands in becomes the home form, and what a person reads the
// native one, by the text alone: relative paths stay relative.
TEST(PathForms, TurnBetweenHomeAndNativeByTheText) {
    struct Case {
        const char* given;
        const char* home;
        const char* native;
    } cases[] = {
        {"/home/ann/x.txt", "C:\\home\\ann\\x.txt", "/home/ann/x.txt"},
        {"//home/ann", "C:\\home\\ann", "/home/ann"},
        {"/", "C:\\", "/"},
        {"C:\\home\\ann\\", "C:\\home\\ann\\", "/home/ann/"},
        {"c:/home/ann", "c:\\home\\ann", "/home/ann"},
        {"C:", "C:", "/"},
        {"C:sub\\x", "C:sub\\x", "sub/x"},
        {"\\home\\ann", "\\home\\ann", "/home/ann"},
        {"sub/x.txt", "sub\\x.txt", "sub/x.txt"},
        {"../a\\b", "..\\a\\b", "../a/b"},
        {"D:\\x", "D:\\x", "D:\\x"},
        {"\\\\server\\share", "\\\\server\\share", "\\\\server\\share"},
        {"\\/server/share", "\\\\server\\share", "\\/server/share"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HomeFormOf(c.given), c.home) << c.given;
        EXPECT_EQ(NativeFormOf(c.given), c.native) << c.given;
    }
}

TEST(PathForms, PathsInsideATextAreShownNatively) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Could not move file 'C:\\tmp\\a.tmp' to 'C:\\home\\ann\\b c.hdr'",
         "Could not move file '/tmp/a.tmp' to '/home/ann/b c.hdr'"},
        {"Could not load c:\\out\\layout.bin", "Could not load /out/layout.bin"},
        {"C:\\x\\missing.cab was not found.", "/x/missing.cab was not found."},
        {"\"C:\\a\"\r\nC:\\b\n", "\"/a\"\r\n/b\n"},
        // Stored names and other drives keep their backslashes.
        {"Could not find file 'bin\\tool.bin'", "Could not find file 'bin\\tool.bin'"},
        {"ABC:\\x and D:\\y", "ABC:\\x and D:\\y"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithNativePaths(c.text), c.shown) << c.text;
}

TEST_F(FilesTest, MissingUnitsAreFoundWithoutCase) {
    Make("Data/Sub/File.TXT");
    Make("Twice/x.txt");
    Make("Twice/X.TXT");
    EXPECT_EQ(Native(Home("data\\SUB\\file.txt")), root_ + "/Data/Sub/File.TXT");
    EXPECT_EQ(Native("DATA/sub/"), root_ + "/Data/Sub/");
    // A new file keeps the case given, in the folder found without case.
    EXPECT_EQ(Native("data\\New.Txt"), root_ + "/Data/New.Txt");
    EXPECT_EQ(Native("data\\nothing\\file.txt"), root_ + "/Data/nothing/file.txt");
    // The exact name wins; two names that differ by case alone leave the lookup undecided.
    EXPECT_EQ(Native("Twice/X.TXT"), root_ + "/Twice/X.TXT");
    EXPECT_EQ(Native("twice/x.Txt"), root_ + "/Twice/x.Txt");
    EXPECT_NE(GetFileAttributesA(Home("data\\sub\\FILE.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The folded names of a folder are kept between lookups; every change of the
// folder (new, removed or renamed entries) must show at the next lookup, also
// once the kept names are old enough to be trusted.
TEST_F(FilesTest, CaseBlindLookupsFollowChangesOfTheFolder) {
    Make("names/Report.TXT");
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Native("names/report.txt"), root_ + "/names/Report.TXT") << round;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // past the coarse clock of the change times
    }
    fs::rename(root_ + "/names/Report.TXT", root_ + "/names/Other.txt");
    Make("names/REPORT.txt");
    EXPECT_EQ(Native("names/report.txt"), root_ + "/names/REPORT.txt");
    Make("names/report.TXT");
    EXPECT_EQ(Native("names/Report.txt"), root_ + "/names/Report.txt") << "two candidates: undecided";
    fs::remove(root_ + "/names/REPORT.txt");
    fs::remove(root_ + "/names/report.TXT");
    EXPECT_EQ(GetFileAttributesA(Home("names\\report.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Native("NAMES/OTHER.TXT"), root_ + "/names/Other.txt");
}

// A listing answers FindFirstFileA's entries and order without "." and "..",
// and only reads the facts that are asked for.
TEST_F(FilesTest, FolderListingsFollowTheSearchOrder) {
    for (const char* name : {"b.txt", "A.txt", "a.TXT", "c"})
        Make(std::string("listing/") + name);
    MakeFolder("listing/Sub");
    fs::create_symlink(root_ + "/listing/Sub", root_ + "/listing/link");
    fs::permissions(root_ + "/listing/c", fs::perms::owner_write, fs::perm_options::remove);
    FolderListing listing;
    ASSERT_TRUE(listing.Read(Home("LISTING").c_str()));
    std::vector<std::string> names;
    for (size_t index = 0; index < listing.GetCount(); ++index)
        names.push_back(listing.GetName(index));
    EXPECT_EQ(names, (std::vector<std::string>{"A.txt", "a.TXT", "b.txt", "c", "link", "Sub"}));
    const std::vector<std::string> found = FindAll("listing\\*");
    EXPECT_EQ(std::vector<std::string>(found.begin() + 2, found.end()), names);

    const DWORD kinds = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    EXPECT_EQ(listing.GetAttributes(5, kinds) & kinds, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(listing.GetAttributes(4, kinds) & kinds, FILE_ATTRIBUTE_REPARSE_POINT) << "a link is never a folder";
    EXPECT_EQ(listing.GetAttributes(3, FILE_ATTRIBUTE_READONLY), GetFileAttributesA("listing/c"));
    EXPECT_NE(listing.GetAttributes(3, FILE_ATTRIBUTE_READONLY) & FILE_ATTRIBUTE_READONLY, 0u);
    fs::remove(root_ + "/listing/b.txt");
    EXPECT_EQ(listing.GetAttributes(2, FILE_ATTRIBUTE_READONLY), INVALID_FILE_ATTRIBUTES) << "gone meanwhile";

    EXPECT_FALSE(listing.Read("missing\\folder"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(listing.GetCount(), 0u);
}

TEST_F(FilesTest, AttributesOfFilesFoldersAndLinks) {
    std::string file = Make("file.txt", 10);
    std::string readOnly = Make("ro.txt");
    chmod(readOnly.c_str(), 0444);
    MakeFolder("folder");
    std::string lockedFolder = MakeFolder("locked");
    chmod(lockedFolder.c_str(), 0555);
    symlink(file.c_str(), (root_ + "/to-file").c_str());
    symlink((root_ + "/folder").c_str(), (root_ + "/to-folder").c_str());
    symlink((root_ + "/gone").c_str(), (root_ + "/dangling").c_str());
    mkfifo((root_ + "/fifo").c_str(), 0644);
    struct Case {
        std::string path;
        DWORD attributes;
        DWORD error;
    } cases[] = {
        {"file.txt", FILE_ATTRIBUTE_ARCHIVE, 0},
        {"RO.TXT", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 0},
        {"folder", FILE_ATTRIBUTE_DIRECTORY, 0},
        {Home("folder\\"), FILE_ATTRIBUTE_DIRECTORY, 0},
        {"locked", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY, 0},
        {"to-file", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE, 0},
        {"to-folder", FILE_ATTRIBUTE_REPARSE_POINT, 0},
        {"dangling", FILE_ATTRIBUTE_REPARSE_POINT, 0},
        {"fifo", FILE_ATTRIBUTE_NORMAL, 0},
        {"C:\\", FILE_ATTRIBUTE_DIRECTORY, 0},
        {"missing.txt", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
        {"missing\\x.txt", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {"file.txt\\x", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {"file.txt\\", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {"E:\\file.txt", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {"\\\\srv\\share\\file.txt", INVALID_FILE_ATTRIBUTES, ERROR_BAD_NETPATH},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(GetFileAttributesA(c.path.c_str()), c.attributes) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
        SetLastError(0);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        EXPECT_EQ(GetFileAttributesExA(c.path.c_str(), GetFileExInfoStandard, &data), c.error == 0) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
        EXPECT_EQ(data.dwFileAttributes, c.error == 0 ? c.attributes : 0) << c.path;
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    EXPECT_FALSE(GetFileAttributesExA("file.txt", GetFileExMaxInfoLevel, &data));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(FilesTest, FindsEntriesByWildcard) {
    for (const char* name : {"a.txt", "B.TXT", "c.tar.gz", "noext", "readme.md", "ab", ".hidden"})
        Make(std::string("list/") + name);
    MakeFolder("list/sub");
    std::vector<std::string> all{".", "..", ".hidden", "a.txt", "ab", "B.TXT", "c.tar.gz", "noext", "readme.md", "sub"};
    struct Case {
        std::string pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"list\\*", all},
        {"list/*.*", all},
        {"LIST\\*.txt", {"a.txt", "B.TXT"}},
        {"list\\*.", {".", "..", "ab", "noext", "sub"}},
        {"list\\?.txt", {"a.txt", "B.TXT"}},
        {"list\\??", {"ab"}},
        {"list\\a*", {"a.txt", "ab"}},
        {"list\\*.gz", {"c.tar.gz"}},
        {"list\\*.t*", {"a.txt", "B.TXT", "c.tar.gz"}},
        {"list\\c.*", {"c.tar.gz"}},
        {"list\\noext.*", {"noext"}},
        {"list\\noext?", {"noext"}},
        {"list\\a?c", {Fails(ERROR_FILE_NOT_FOUND)}},
        {"list\\README.MD", {"readme.md"}},
        {"list\\sub", {"sub"}},
        {Home("list") + "\\*.tar", {Fails(ERROR_FILE_NOT_FOUND)}},
        {"list\\missing.txt", {Fails(ERROR_FILE_NOT_FOUND)}},
        {"nofolder\\*", {Fails(ERROR_PATH_NOT_FOUND)}},
        {"list\\", {Fails(ERROR_FILE_NOT_FOUND)}},
        {"C:\\", {Fails(ERROR_FILE_NOT_FOUND)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindAll(c.pattern), c.names) << c.pattern;
}

TEST_F(FilesTest, RootListingHasNoDotEntries) {
    std::vector<std::string> names = FindAll("C:\\*");
    ASSERT_FALSE(names.empty());
    EXPECT_NE(names[0], ".");
    EXPECT_NE(names[0].rfind("<fails", 0), 0u);
}

TEST_F(FilesTest, FindDataDescribeTheEntry) {
    std::string big = Make("big.bin");
    ASSERT_EQ(truncate(big.c_str(), (5LL << 30) + 7), 0);
    struct timespec times[2] = {{1000000000, 0}, {1234567890, 500}};
    ASSERT_EQ(utimensat(AT_FDCWD, big.c_str(), times, 0), 0);
    MakeFolder("folder");
    symlink((root_ + "/folder").c_str(), (root_ + "/link").c_str());

    WIN32_FIND_DATAA data;
    std::memset(&data, 0x55, sizeof data);
    HANDLE search = FindFirstFileA("BIG.BIN", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "big.bin");
    EXPECT_STREQ(data.cAlternateFileName, "");
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(data.nFileSizeHigh, 1u);
    EXPECT_EQ(data.nFileSizeLow, (1u << 30) + 7);
    FILETIME written = FileTimeFromUnixTime(1234567890, 500);
    EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, written.dwLowDateTime);
    EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, written.dwHighDateTime);
    FILETIME accessed = FileTimeFromUnixTime(1000000000, 0);
    EXPECT_EQ(data.ftLastAccessTime.dwLowDateTime, accessed.dwLowDateTime);
    EXPECT_NE(data.ftCreationTime.dwHighDateTime, 0u);
    WIN32_FILE_ATTRIBUTE_DATA facts;
    std::memset(&facts, 0x55, sizeof facts);
    ASSERT_TRUE(GetFileAttributesExA("BIG.BIN", GetFileExInfoStandard, &facts));
    EXPECT_EQ(std::memcmp(&facts, &data, sizeof facts), 0) << "the facts of the find data, in its order";
    EXPECT_FALSE(FindNextFileA(search, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    EXPECT_FALSE(FindClose(search));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FindNextFileA(search, &data));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // A link to a folder is listed as a link, never as a folder to descend into.
    search = FindFirstFileA("l*", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "link");
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_REPARSE_POINT);
    FindClose(search);
}

TEST(FileTimes, CountFrom1601) {
    FILETIME epoch = FileTimeFromUnixTime(0, 0);
    uint64_t ticks = (static_cast<uint64_t>(epoch.dwHighDateTime) << 32) | epoch.dwLowDateTime;
    EXPECT_EQ(ticks, 116444736000000000ULL);
    FILETIME before1601 = FileTimeFromUnixTime(-11644473601LL, 0);
    EXPECT_EQ(before1601.dwLowDateTime | before1601.dwHighDateTime, 0u);
}

TEST_F(FilesTest, FullPathNameAndItsBufferRules) {
    std::string expected = Home("sub\\x.txt");
    DWORD length = static_cast<DWORD>(expected.size());
    char buffer[MAX_PATH];
    char* filePart = nullptr;
    EXPECT_EQ(GetFullPathNameA("sub/x.txt", sizeof buffer, buffer, &filePart), length);
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_STREQ(filePart, "x.txt");

    EXPECT_EQ(GetFullPathNameA("sub/x.txt", 0, nullptr, nullptr), length + 1);
    std::vector<char> exact(length + 2, '#');
    EXPECT_EQ(GetFullPathNameA("sub/x.txt", length, exact.data(), nullptr), length + 1);
    EXPECT_EQ(exact[length], '#');
    EXPECT_EQ(GetFullPathNameA("sub/x.txt", length + 1, exact.data(), nullptr), length);
    EXPECT_EQ(exact[length], '\0');
    EXPECT_EQ(exact[length + 1], '#');

    EXPECT_EQ(GetFullPathNameA("C:\\dir\\", sizeof buffer, buffer, &filePart), 7u);
    EXPECT_EQ(filePart, nullptr);
    EXPECT_EQ(GetFullPathNameA("", sizeof buffer, buffer, &filePart), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST_F(FilesTest, CurrentFolderInHomeForm) {
    MakeFolder("Work/Inner");
    char buffer[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    EXPECT_EQ(std::string(buffer, length), Home());
    EXPECT_EQ(GetCurrentDirectoryA(length, buffer), length + 1);

    EXPECT_TRUE(SetCurrentDirectoryA("work\\INNER"));
    EXPECT_EQ(fs::current_path().string(), root_ + "/Work/Inner");
    EXPECT_TRUE(SetCurrentDirectoryA(".."));
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), Home("Work").size());
    EXPECT_TRUE(SetCurrentDirectoryA("C:\\"));
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), 3u);
    EXPECT_STREQ(buffer, "C:\\");
    EXPECT_TRUE(SetCurrentDirectoryA(Home().c_str()));

    Make("plain.txt");
    EXPECT_FALSE(SetCurrentDirectoryA("plain.txt"));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    EXPECT_FALSE(SetCurrentDirectoryA("absent"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(SetCurrentDirectoryA("D:\\"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FilesTest, SearchPathLooksInFoldersAndAppendsExtension) {
    Make("tools/Tool.exe");
    Make("tools/notes.txt");
    Make("here.txt");
    MakeFolder("tools/sub");
    std::string tools = Home("tools");
    struct Case {
        std::string path;  // "-" for none
        std::string name;
        const char* extension;
        std::string found;
    } cases[] = {
        {tools, "tool", ".exe", Home("tools\\tool.exe")},
        {tools, "notes.txt", ".exe", Home("tools\\notes.txt")},
        {tools, "sub", nullptr, Home("tools\\sub")},
        {"C:\\vn-none;" + tools, "notes.txt", nullptr, Home("tools\\notes.txt")},
        {tools, Home("here.txt"), nullptr, Home("here.txt")},
        {"-", "here", ".txt", Home("here.txt")},
        {"", "HERE.TXT", nullptr, Home("HERE.TXT")},
        {tools, "here.txt", nullptr, ""},
        {"-", "nowhere.txt", nullptr, ""},
    };
    char buffer[MAX_PATH];
    for (const Case& c : cases) {
        char* filePart = nullptr;
        SetLastError(0);
        const char* path = c.path == "-" ? nullptr : c.path.c_str();
        DWORD length = SearchPathA(path, c.name.c_str(), c.extension, sizeof buffer, buffer, &filePart);
        if (c.found.empty()) {
            EXPECT_EQ(length, 0u) << c.name;
            EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << c.name;
            continue;
        }
        EXPECT_EQ(std::string(buffer, length), c.found) << c.name;
        ASSERT_NE(filePart, nullptr) << c.name;
        EXPECT_EQ(std::string(filePart), c.found.substr(c.found.rfind('\\') + 1)) << c.name;
    }
    std::string expected = Home("tools\\tool.exe");
    EXPECT_EQ(SearchPathA(tools.c_str(), "tool.exe", nullptr, static_cast<DWORD>(expected.size()), buffer, nullptr),
              expected.size() + 1);
}

TEST_F(FilesTest, SearchPathWithoutFolderUsesPath) {
    Make("bin/vn-tool");
    const char* old = std::getenv("PATH");
    std::string saved = old ? old : "";
    setenv("PATH", ("/vn-none:" + root_ + "/bin").c_str(), 1);
    char buffer[MAX_PATH];
    DWORD length = SearchPathA(nullptr, "vn-tool", nullptr, sizeof buffer, buffer, nullptr);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(std::string(buffer, length), Home("bin\\vn-tool"));
}
