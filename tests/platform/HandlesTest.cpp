/*
 * Checks the Win32-style file and mapping calls on real files in the fixture's folder, judging a
 * call by its result and, in many places, by the last error it leaves. Tests open most files
 * through the fixture's Open, which remembers the handles that succeeded so that TearDown can
 * close them. A test that closes such a handle itself has to empty that list as well, or the
 * handle would be closed twice. Content is checked from outside the handles, with the base
 * fixture's Read and Exists, so an agreement between two wrong calls does not pass for a right
 * result.
 */
#include "platform/Files.h"
#include "platform/Handles.h"
#include "support/ChildProcess.h"
#include "support/FileFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class HandlesTest : public FileFixtureTest {
protected:
    // The default share of 0 refuses a second handle for reading or writing, so a test that opens
    // one file twice passes share flags or closes the first handle. A failed open is handed back
    // but not stored.
    HANDLE Open(const std::string& path, DWORD access, DWORD share = 0, DWORD disposition = OPEN_EXISTING,
                DWORD flags = FILE_ATTRIBUTE_NORMAL) {
        HANDLE file = CreateFileA(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
        // Failure is INVALID_HANDLE_VALUE, not null, so a null check here would let failed opens
        // into the list.
        if (file != INVALID_HANDLE_VALUE)
            opened_.push_back(file);
        return file;
    }
    // This override replaces the base fixture's teardown, so it has to call it, and does so last,
    // when the files are no longer held open.
    void TearDown() override {
        for (HANDLE file : opened_)
            CloseHandle(file);
        FileFixtureTest::TearDown();
    }
    // Asks for count bytes and returns those that came. Near the end of the file that is a shorter
    // string, and at the end an empty one, while ReadFile still succeeds: 100 bytes asked at
    // offset 6 of "hello world" give the 5 of "world".
    std::string ReadAll(HANDLE file, DWORD count) {
        std::string text(count, '\0');
        DWORD done = 0;
        EXPECT_TRUE(ReadFile(file, text.data(), count, &done, nullptr));
        text.resize(done);
        return text;
    }
    // Returns void because the ASSERT macros leave their function with a plain return. A failure
    // therefore ends this helper alone, and the calling test runs on with the failure recorded.
    static void WriteText(HANDLE file, const std::string& text) {
        DWORD done = 0;
        ASSERT_TRUE(WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr));
        ASSERT_EQ(done, text.size());
    }

    // Clearing this drops all the handles at once, so a test may do it only when none of them is
    // still open.
    std::vector<HANDLE> opened_;
};

TEST_F(HandlesTest, DispositionsOnExistingAndMissingFiles) {
    // The last error is checked for opens that succeed too. A null contentAfter means that no file
    // may exist afterwards, while "" means a file that exists and is empty.
    struct Case {
        DWORD disposition;
        bool exists;
        bool opens;
        DWORD lastError;
        const char* contentAfter;
    };
    // CREATE_ALWAYS and OPEN_ALWAYS succeed either way, and a caller learns from the last error
    // whether the file was there: ERROR_ALREADY_EXISTS or ERROR_SUCCESS. They differ in the
    // content, which the first empties and the second keeps as "old".
    const Case cases[] = {
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case, because the handles of earlier cases stay open with share 0
        // until TearDown.
        std::string path = Native("f" + std::to_string(n++));
        // Cuts the folder and the slash off again, since Write is given names relative to the
        // fixture folder, such as "f0".
        if (c.exists)
            Write(path.substr(Native().size() + 1), "old");
        // No case expects this value, so a call that leaves the last error untouched fails the
        // check, even where ERROR_SUCCESS is expected.
        SetLastError(12345);
        HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
        SCOPED_TRACE("disposition " + std::to_string(c.disposition) + (c.exists ? " existing" : " missing"));
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
        EXPECT_EQ(GetLastError(), c.lastError);
        if (c.contentAfter)
            EXPECT_EQ(Read(path), c.contentAfter);
        else
            EXPECT_FALSE(Exists(path));
    }
    // A missing folder on the way gives another error than a missing file in a folder that exists.
    EXPECT_EQ(Open(Native("none/x"), GENERIC_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // TRUNCATE_EXISTING needs write access. No "y" exists either, so the expected error also shows
    // that the parameters are judged before the file is looked for.
    EXPECT_EQ(Open(Native("y"), GENERIC_READ, 0, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The fixture folder itself: without FILE_FLAG_BACKUP_SEMANTICS a folder is refused.
    EXPECT_EQ(Open(Native(), GENERIC_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// What a name leads to, opened by each disposition: a link to nothing is never
// followed to make its target (once this looped for ever); asked for the entry
// itself, a link is refused and a FIFO opens without waiting for a writer.
TEST_F(HandlesTest, LinksAndFifosAtTheName) {
    struct Case {
        const char* entry;  // "dangling", "link" (to a file), "fifo"
        DWORD disposition;
        DWORD flags;
        bool opens;
        DWORD lastError;
    };
    // The link to a file opens only in the row without FILE_FLAG_OPEN_REPARSE_POINT. Where an open
    // succeeds, the last error follows the disposition as it does for plain files:
    // ERROR_ALREADY_EXISTS for OPEN_ALWAYS, ERROR_SUCCESS for OPEN_EXISTING.
    const Case cases[] = {
        {"dangling", OPEN_ALWAYS, 0, false, ERROR_CANT_RESOLVE_FILENAME},
        {"dangling", CREATE_ALWAYS, 0, false, ERROR_CANT_RESOLVE_FILENAME},
        {"dangling", OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, false, ERROR_CANT_RESOLVE_FILENAME},
        {"link", OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, false, ERROR_CANT_RESOLVE_FILENAME},
        {"link", OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, false, ERROR_CANT_RESOLVE_FILENAME},
        {"link", OPEN_ALWAYS, 0, true, ERROR_ALREADY_EXISTS},
        {"fifo", OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, true, ERROR_ALREADY_EXISTS},
        {"fifo", OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, true, ERROR_SUCCESS},
    };
    Write("target", "old");
    int n = 0;
    for (const Case& c : cases) {
        // Both kinds of access matter for the FIFO: on Linux a blocking open for reading waits for
        // a writer, while one for reading and writing returns at once.
        for (DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_READ | GENERIC_WRITE}}) {
            const std::string name = "e" + std::to_string(n++);
            SCOPED_TRACE(std::string(c.entry) + " " + std::to_string(c.disposition) + " flags " +
                         std::to_string(c.flags) + " access " + std::to_string(access));
            // Comparing with a std::string compares the text; two plain char pointers would
            // compare addresses.
            if (c.entry == std::string("fifo"))
                ASSERT_EQ(mkfifo(Native(name).c_str(), 0600), 0);
            else
                std::filesystem::create_symlink(c.entry == std::string("link") ? Native("target") : Native("none"),
                                                Native(name));
            // Sharing both ways is needed because the "link" row opens the same target twice, and
            // the first handle is still open when the second one asks.
            HANDLE file = Open(Native(name), access, FILE_SHARE_READ | FILE_SHARE_WRITE, c.disposition, c.flags);
            EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
            EXPECT_EQ(GetLastError(), c.lastError);
            EXPECT_FALSE(Exists("none"));
        }
    }
    EXPECT_EQ(Read("target"), "old");
}

// A folder opened for writing writes its entries to the disk.
TEST_F(HandlesTest, AFolderOpenedForWritingIsFlushed) {
    std::filesystem::create_directories(Native("folder"));
    // FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened at all; the same call without it
    // fails below.
    HANDLE folder = Open(Native("folder"), GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(FlushFileBuffers(folder));
    // The first handle is still open and shares only reading, yet the expected error is the one
    // for the missing flag and not a sharing violation.
    EXPECT_EQ(Open(Native("folder"), GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(HandlesTest, HandlesAreSmallNumbersClosedOnce) {
    HANDLE file = Open(Native("a"), GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    auto value = reinterpret_cast<uintptr_t>(file);
    // The value has to lie from 65536 up to 2^31 - 1. It then fits a signed 32-bit integer without
    // turning negative, and it can be neither null nor INVALID_HANDLE_VALUE, which is -1.
    EXPECT_GE(value, 0x10000u);
    EXPECT_LT(value, 0x80000000u);
    // Forgotten before it is closed by hand, so that TearDown does not close it again.
    opened_.clear();
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    DWORD done = 0;
    // A closed handle is refused by the other calls in the same way as by a second CloseHandle.
    EXPECT_FALSE(WriteFile(file, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(HandlesTest, ShareModesHoldBetweenHandles) {
    // The check runs in both directions: the first handle's share must allow the second's access,
    // and the second's share must allow the access that the first already has.
    struct Case {
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool secondOpens;
    };
    const DWORD rw = GENERIC_READ | GENERIC_WRITE;
    const DWORD shareRW = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // The second row fails because the first handle does not share writing. In the third row the
    // first handle shares everything, but the second shares only reading while the first has write
    // access, so it is refused as well.
    const Case cases[] = {
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, shareRW, false},
        {rw, shareRW, GENERIC_READ, FILE_SHARE_READ, false},
        {GENERIC_READ, 0, GENERIC_READ, shareRW, false},
        {GENERIC_READ, shareRW, rw, shareRW, true},
        {GENERIC_WRITE, FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_WRITE, true},
    };
    std::string path = Write("shared", "data");
    for (const Case& c : cases) {
        // Opened without the fixture's Open, as both handles are closed within the round. All the
        // cases use one file, so a handle left over would spoil the next case.
        HANDLE first = CreateFileA(path.c_str(), c.firstAccess, c.firstShare, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        HANDLE second = CreateFileA(path.c_str(), c.secondAccess, c.secondShare, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
        if (second == INVALID_HANDLE_VALUE)
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        else
            CloseHandle(second);
        CloseHandle(first);
    }
    // A refused CREATE_ALWAYS leaves the content alone; closing lets the next one in.
    HANDLE reader = Open(path, GENERIC_READ, FILE_SHARE_READ);
    EXPECT_EQ(Open(path, GENERIC_WRITE, shareRW, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(Read(path), "data");
    // Deleting needs FILE_SHARE_DELETE from the handle that is open, and the reader shares only
    // reading.
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(reader);
    opened_.clear();
    EXPECT_NE(Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    // This handle does share deletion, so the file can be deleted while it is still open; TearDown
    // closes it afterwards.
    HANDLE deletable = Open(Write("del", "x"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
    ASSERT_NE(deletable, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(DeleteFileA(Native("del").c_str()));
}

TEST_F(HandlesTest, ReadsWritesAndMovesThePointer) {
    HANDLE file = Open(Native("rw"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    WriteText(file, "hello world");
    // The write left the pointer at 11, the end of the file. An absolute move to 6 puts it on the
    // "w".
    EXPECT_EQ(SetFilePointer(file, 6, nullptr, FILE_BEGIN), 6u);
    EXPECT_EQ(ReadAll(file, 100), "world");
    EXPECT_EQ(ReadAll(file, 10), "");
    // The end is at 11, so 11 - 5 gives 6, and the next move gives 6 - 2 = 4.
    EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_END), 6u);
    EXPECT_EQ(SetFilePointer(file, -2, nullptr, FILE_CURRENT), 4u);
    // 4 - 10 would lie before the start. The move is refused and the pointer stays at 4, which the
    // move by 0 below confirms.
    EXPECT_EQ(SetFilePointer(file, -10, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 4u);
    // Cuts the file at the pointer, so 4 of the 11 bytes stay: "hell".
    EXPECT_TRUE(SetEndOfFile(file));
    // Starts at 7 to show that the call writes the high half even when it is 0.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(file, &high), 4u);
    EXPECT_EQ(high, 0u);
    EXPECT_TRUE(FlushFileBuffers(file));
    // Read gets at the content although the handle is still open with share 0.
    EXPECT_EQ(Read("rw"), "hell");

    HANDLE reader = Open(Native("rw"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_EQ(reader, INVALID_HANDLE_VALUE);  // the writer shares nothing
    CloseHandle(file);
    opened_.clear();
    reader = Open(Native("rw"), GENERIC_READ);
    // Starts at 9 to show that the refused write sets the count to 0.
    DWORD done = 9;
    EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(done, 0u);
    EXPECT_FALSE(SetEndOfFile(reader));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // The opposite case: a handle for writing alone may not read.
    HANDLE writer = Open(Native("w"), GENERIC_WRITE, 0, CREATE_NEW);
    char byte;
    EXPECT_FALSE(ReadFile(writer, &byte, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(HandlesTest, SizesAndPositionsBeyondFourGigabytes) {
    HANDLE file = Open(Native("big"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    // 5 GiB is 2^32 + 2^30, so the halves below come out as high 1 and low 1 << 30.
    const LONGLONG fiveGiB = 5LL << 30;
    LARGE_INTEGER distance;
    distance.QuadPart = fiveGiB;
    LARGE_INTEGER position;
    ASSERT_TRUE(SetFilePointerEx(file, distance, &position, FILE_BEGIN));
    EXPECT_EQ(position.QuadPart, fiveGiB);
    ASSERT_TRUE(SetEndOfFile(file));  // sparse: no data is written
    DWORD high = 0;
    EXPECT_EQ(GetFileSize(file, &high), 1u << 30);
    EXPECT_EQ(high, 1u);
    LARGE_INTEGER size;
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, fiveGiB);

    // The high half goes in and comes out through the same variable. The distance is 2^32 + 0x10,
    // and the new position comes back as low 0x10 and high 1.
    LONG moveHigh = 1;
    EXPECT_EQ(SetFilePointer(file, 0x10, &moveHigh, FILE_BEGIN), 0x10u);
    EXPECT_EQ(moveHigh, 1);
    WriteText(file, "far");
    // The same position as a single 64-bit number, which shows that both calls count alike.
    distance.QuadPart = (1LL << 32) + 0x10;
    ASSERT_TRUE(SetFilePointerEx(file, distance, nullptr, FILE_BEGIN));
    EXPECT_EQ(ReadAll(file, 3), "far");

    // Without the high part the position must fit in 32 bits.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    // The end is still at 5 GiB, as "far" was written inside the file, and that does not fit in 32
    // bits.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // A position whose low half looks like the failure value is told apart by the last error.
    moveHigh = 0;
    // A real error is set beforehand, so NO_ERROR below can come only from the call.
    SetLastError(ERROR_GEN_FAILURE);
    // With a high half of 0, the low half of -1 is read as unsigned: position 4294967295, one byte
    // short of 4 GiB. Its low half equals INVALID_SET_FILE_POINTER although the move succeeded.
    EXPECT_EQ(SetFilePointer(file, -1, &moveHigh, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), NO_ERROR);
    EXPECT_EQ(moveHigh, 0);
}

TEST_F(HandlesTest, FileTimesAreReadAndSet) {
    HANDLE file = Open(Native("t"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    FILETIME written = FileTimeFromUnixTime(1234567890, 500);
    // A null stands for a time to be left alone, so this sets the write time only.
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    FILETIME created{}, accessed{}, read{};
    ASSERT_TRUE(GetFileTime(file, &created, &accessed, &read));
    EXPECT_EQ(read.dwLowDateTime, written.dwLowDateTime);
    EXPECT_EQ(read.dwHighDateTime, written.dwHighDateTime);
    // Asks the system directly, so that a setter and a getter which agree only with each other
    // would not pass.
    struct stat facts;
    ASSERT_EQ(stat(Native("t").c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mtim.tv_sec, 1234567890);
    // Setting times needs write access, which this handle lacks.
    HANDLE reader = Open(Write("r", "x"), GENERIC_READ);
    EXPECT_FALSE(SetFileTime(reader, nullptr, nullptr, &written));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(HandlesTest, FileInformationNamesTheFileWhateverThePath) {
    HANDLE first = Open(Native("Data.bin"), GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW);
    WriteText(first, "12345");
    // The path differs in case and passes through "other", a folder this test does not create, so
    // it can be found only if ".." is resolved in the text and names are matched without regard to
    // case. Access 0 asks for the facts alone.
    HANDLE second = Open(Native("other/../data.BIN"), 0, FILE_SHARE_READ | FILE_SHARE_WRITE);
    HANDLE third = Open(Native("third.bin"), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    BY_HANDLE_FILE_INFORMATION one{}, same{}, other{};
    ASSERT_TRUE(GetFileInformationByHandle(first, &one));
    ASSERT_TRUE(GetFileInformationByHandle(second, &same));
    ASSERT_TRUE(GetFileInformationByHandle(third, &other));
    // Volume number and file index together name the file, so they must agree for both handles to
    // it.
    EXPECT_EQ(one.dwVolumeSerialNumber, same.dwVolumeSerialNumber);
    EXPECT_EQ(one.nFileIndexHigh, same.nFileIndexHigh);
    EXPECT_EQ(one.nFileIndexLow, same.nFileIndexLow);
    EXPECT_NE(one.nFileIndexLow, other.nFileIndexLow);
    // Written through the first handle and seen through the second.
    EXPECT_EQ(same.nFileSizeLow, 5u);
    EXPECT_EQ(same.nNumberOfLinks, 1u);
    EXPECT_EQ(one.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(other.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    BY_HANDLE_FILE_INFORMATION none{};
    EXPECT_FALSE(GetFileInformationByHandle(INVALID_HANDLE_VALUE, &none));
}

// A handle for the facts of a FIFO that nobody writes does not wait for a
// writer (the child stops on its alarm if it does).
TEST_F(HandlesTest, AHandleForTheFactsOfAFifoDoesNotWait) {
    const std::string fifo = Native("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Run in a child so that an open which waits cannot hang the whole test program: the alarm's
    // signal ends a process by default.
    EXPECT_EQ(InChild([&] {
                  alarm(10);
                  HANDLE file = CreateFileA(fifo.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
                  BY_HANDLE_FILE_INFORMATION facts{};
                  // Gives 0 only if both calls succeed; the query is not tried when the open
                  // failed.
                  return file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &facts) ? 0 : 1;
              }),
              0);
}

// Linux lets root write to a file whose mode forbids it, so the refusals here cannot be left to
// the system's permission check.
TEST_F(HandlesTest, ReadOnlyFilesRefuseWritesWhoeverAsks) {
    HANDLE file = Open(Native("ro"), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    WriteText(file, "kept");  // the creating handle may still write
    CloseHandle(file);
    opened_.clear();
    EXPECT_EQ(GetFileAttributesA(Native("ro").c_str()) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
    for (DWORD disposition : {OPEN_EXISTING, CREATE_ALWAYS, TRUNCATE_EXISTING}) {
        EXPECT_EQ(Open(Native("ro"), GENERIC_WRITE, 0, disposition), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
    // Asks only to read, but CREATE_ALWAYS would empty the file, so it is refused too.
    EXPECT_EQ(Open(Native("ro"), GENERIC_READ, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Read("ro"), "kept");
    EXPECT_NE(Open(Native("ro"), GENERIC_READ, FILE_SHARE_READ), INVALID_HANDLE_VALUE);
}

TEST_F(HandlesTest, DeleteOnCloseRemovesTheFile) {
    HANDLE file = Open(Native("gone"), GENERIC_WRITE, 0, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The name stays visible for as long as the handle is open; closing is what removes it.
    EXPECT_TRUE(Exists("gone"));
    CloseHandle(file);
    opened_.clear();
    EXPECT_FALSE(Exists("gone"));
}

TEST_F(HandlesTest, ReadMappingSeesTheFile) {
    // 70000 bytes reach past 65536, the step at which a view may start. The marked byte sits
    // exactly there, so a second view can be told from the first.
    std::string text(70000, 'a');
    text[65536] = 'Z';
    HANDLE file = Open(Write("m", text), GENERIC_READ);
    // Two size halves of 0 give the mapping the size of the file; a length of 0 for a view below
    // reaches to the end of the mapping.
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view, text.size()), text);
    auto* second = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 65536, 10));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second[0], 'Z');
    EXPECT_TRUE(UnmapViewOfFile(second));
    // An address whose view is gone is refused, even though the first view of the same mapping is
    // still there.
    EXPECT_FALSE(UnmapViewOfFile(second));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);

    struct Case {
        DWORD access, offset;
        SIZE_T bytes;
        DWORD error;
    };
    // 100 is no multiple of 65536. 70001 is one byte more than the file has. 131072 is aligned but
    // lies past the end, so a length of 0 cannot save it. The last row asks a PAGE_READONLY
    // mapping for writing.
    const Case refused[] = {
        {FILE_MAP_READ, 100, 10, ERROR_MAPPED_ALIGNMENT},
        {FILE_MAP_READ, 0, 70001, ERROR_ACCESS_DENIED},
        {FILE_MAP_READ, 131072, 0, ERROR_ACCESS_DENIED},
        {FILE_MAP_WRITE, 0, 0, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(MapViewOfFile(mapping, c.access, 0, c.offset, c.bytes), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // Copy-on-write pages never reach the file.
    auto* copy = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_COPY, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    copy[0] = 'Q';
    // The other view shares the file's pages, so it must still show the old byte.
    EXPECT_EQ(view[0], 'a');
    EXPECT_TRUE(UnmapViewOfFile(copy));
    // The view outlives both handles.
    CloseHandle(mapping);
    CloseHandle(file);
    opened_.clear();
    // Reads from the second 64 KiB after both closes, so the view must keep the file's pages
    // reachable on its own.
    EXPECT_EQ(view[65536], 'Z');
    EXPECT_TRUE(UnmapViewOfFile(view));

    HANDLE empty = Open(Write("empty", ""), GENERIC_READ);
    // Size 0 means the size of the file, and an empty file leaves nothing to map.
    EXPECT_EQ(CreateFileMappingA(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    // A size of 10 would need a longer file, which a read-only mapping cannot make.
    EXPECT_EQ(CreateFileMappingA(empty, nullptr, PAGE_READONLY, 0, 10, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    // PAGE_READWRITE could grow the file, but the handle has read access only, and that is the
    // error reported.
    EXPECT_EQ(CreateFileMappingA(empty, nullptr, PAGE_READWRITE, 0, 10, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(HandlesTest, WriteMappingGrowsTheFileFirst) {
    HANDLE file = Open(Native("w"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    const DWORD size = 200000;
    // The new file is empty, so the mapping can have 200000 bytes only if the file is lengthened
    // here. On Linux, touching a mapped page that lies wholly past the end of the file raises
    // SIGBUS.
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, size, nullptr);
    ASSERT_NE(mapping, nullptr);
    LARGE_INTEGER grown;
    ASSERT_TRUE(GetFileSizeEx(file, &grown));
    EXPECT_EQ(grown.QuadPart, size);
    auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, size));
    ASSERT_NE(view, nullptr);
    std::memcpy(view, "head", 4);
    view[size - 1] = 'T';  // the last byte lies inside the file
    // The address need not be the start of the view, and a length of 0 flushes from there to the
    // end.
    EXPECT_TRUE(FlushViewOfFile(view + 3, 0));
    // No cutting under a mapping.
    SetFilePointer(file, 4, nullptr, FILE_BEGIN);
    // The pointer stands at 4, so this would cut off the mapped bytes behind it.
    EXPECT_FALSE(SetEndOfFile(file));
    EXPECT_EQ(GetLastError(), ERROR_USER_MAPPED_FILE);
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(SetEndOfFile(file));  // the mapping handle still exists
    EXPECT_EQ(Read("w").substr(0, 4), "head");
    EXPECT_EQ(Read("w").back(), 'T');
    // The mapping was the last thing holding the size. The pointer has not moved from 4, so the
    // cut that now succeeds leaves "head".
    CloseHandle(mapping);
    EXPECT_TRUE(SetEndOfFile(file));
    EXPECT_EQ(Read("w"), "head");
}

}  // namespace
