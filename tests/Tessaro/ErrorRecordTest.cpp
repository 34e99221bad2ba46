#include "src/Tessaro/ErrorRecord.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

class ErrorRecord : public testing::Test {
protected:
    void SetUp() override { SetLastError(0); }
};

TEST_F(ErrorRecord, DefaultRecordIsEmpty) {
    const _Error record;
    EXPECT_EQ(record.Number, 0);
    EXPECT_EQ(record.HelpContext, 0);
    EXPECT_TRUE(record.Description.IsEmpty() && record.Source.IsEmpty() && record.HelpFile.IsEmpty() &&
                record.SystemError.IsEmpty());
}

TEST_F(ErrorRecord, MessagesTakeTheirArgumentsInOrder) {
    struct Case {
        _Error record;
        const char* description;
    } cases[] = {
        {_Error("", errInternal, "FileItem", 412), "Internal error in file FileItem, line: 412"},
        {_Error("AddFile", errMediaTooSmall, CString("setup1.cab"), 3), "Media too small. Could not fit 'setup1.cab' on disk 3"},
        {_Error("AddFile", errFileCopy, "a.txt", "b.txt"), "Could not copy file 'a.txt' to 'b.txt'"},
        {_Error("", errCompression, -3), "Compression error #-3"},
        {_Error("", errPathIndexLimit), "The limit of 65535 paths used in CAB libary was exceeded"},
        // Paths of this machine are shown natively, relative ones kept
        // relative; names stored in a cabinet keep their backslashes.
        {_Error("OpenCAB", errOpenCABFile, "..\\x.hdr"), "Could not open CAB file: '../x.hdr'"},
        {_Error("", errFileMove, CString("C:\\in\\a.tmp"), "C:\\out\\b c.hdr"),
         "Could not move file '/in/a.tmp' to '/out/b c.hdr'"},
        {_Error("", errOpenLayout, "D:\\x\\layout.bin"), "Could not load D:\\x\\layout.bin"},
        {_Error("AddFile", errMediaTooSmall, "sub\\setup1.cab", 3), "Media too small. Could not fit 'sub\\setup1.cab' on disk 3"},
        {_Error("", errItemNotInCollection, "bin\\tool.bin"), "Item not found in the collection: 'bin\\tool.bin'"},
        {_Error::InvalidArgument("", "ClusterSize", "the size 0 is not above 0"),
         "Invalid argument to ClusterSize: the size 0 is not above 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.record.Description, c.description);
        EXPECT_EQ(c.record.HelpContext, 0);
        EXPECT_TRUE(c.record.HelpFile.IsEmpty());
    }
    EXPECT_EQ(cases[1].record.Source, "AddFile");
    EXPECT_EQ(cases[1].record.Number, errMediaTooSmall);
}

TEST_F(ErrorRecord, NumberWithoutTemplateHasEmptyDescription) {
    const _Error record("x", 108);
    EXPECT_EQ(record.Number, 108);
    EXPECT_TRUE(record.Description.IsEmpty());
}

// In Linux terms where the errno behind the code is known: one code stands
// for causes a person must tell apart.
TEST_F(ErrorRecord, SystemErrorFollowsTheLastError) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    const _Error afterFailure("", errOpenFileRead, "in.dat");
    EXPECT_EQ(afterFailure.SystemError, "The system cannot find the file specified.");
    SetLastErrorWithErrno(ERROR_ACCESS_DENIED, EISDIR);
    EXPECT_EQ(_Error("", errOpenFileRead, "in.dat").SystemError, "Is a directory");
    SetLastErrorWithErrno(ERROR_ACCESS_DENIED, EROFS);
    EXPECT_EQ(_Error("", errOpenFileRead, "in.dat").SystemError, "Read-only file system");

    SetLastError(0);
    EXPECT_TRUE(_Error("", errOpenFileRead, "in.dat").SystemError.IsEmpty());
}

// Only a failure a system call caused takes the thread's last error as its
// cause; every other has the blank of "no system cause", whatever an earlier
// call left behind, a cause or a message template.
TEST_F(ErrorRecord, OnlyFailuresOfASystemCallTakeTheLastError) {
    const struct {
        const char* what;
        _Error (*build)();
        bool systemCaused;
    } cases[] = {
        {"a file that cannot be read", [] { return _Error("", errOpenFileRead, "in.dat"); }, true},
        {"a layout that cannot be loaded", [] { return _Error("", errOpenLayout, "layout.bin"); }, true},
        {"a framework exception", [] { return _Error("", errGeneral); }, true},
        {"an unknown media size", [] { return _Error("NewLayout", errMediaSize, 7); }, false},
        {"a corrupted cabinet", [] { return _Error("", errCABCorrupted); }, false},
        {"an internal error", [] { return _Error("", errInternal, "MediaDir", 12); }, false},
        {"an unknown exception", [] { return _Error("", errFatal); }, false},
        {"a cabinet's own file as destination",
         [] { return _Error::Worded(IDS_CABINET_FILE, "", errInvalidArgument, "a.cab", "a.cab"); }, false},
    };
    const struct {
        DWORD code;
        int cause;
        const char* text;
    } earlier[] = {{ERROR_FILE_EXISTS, EEXIST, "File exists"},
                   {ERROR_MR_MID_NOT_FOUND, 0,
                    "The system cannot find message text for message number 0x%1 in the message file for %2."}};
    for (const auto& left : earlier) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " after " + left.text);
            SetLastErrorWithErrno(left.code, left.cause);
            EXPECT_EQ(c.build().SystemError, c.systemCaused ? left.text : " ");
        }
    }
}

// The file and the cause are known: the description says both, the system
// text is the cause alone, and nothing says where in the engine it was.
TEST_F(ErrorRecord, CannotWriteOrReadNamesTheFileAndTheCause) {
    const struct {
        _Error (*failure)(LPCSTR file) noexcept;
        DWORD code;
        int cause;
        const char* description;
        const char* systemError;
    } cases[] = {
        {_Error::CannotWrite, ERROR_DISK_FULL, ENOSPC, "Cannot write '/out/a.txt': No space left on device",
         "No space left on device"},
        {_Error::CannotRead, ERROR_READ_FAULT, EIO, "Cannot read '/out/a.txt': Input/output error", "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        SetLastErrorWithErrno(c.code, c.cause);
        const _Error failed = c.failure("C:\\out\\a.txt");
        EXPECT_EQ(failed.Number, errInternal);
        EXPECT_EQ(failed.Description, c.description);
        EXPECT_EQ(failed.SystemError, c.systemError);
        EXPECT_EQ(GetLastError(), c.code);
    }
    SetLastError(0);
    EXPECT_EQ(_Error::CannotWrite("out\\x").Description, "Cannot write 'out/x': the system gave no reason");
}

TEST_F(ErrorRecord, ExtraTextReplacesTheSystemError) {
    SetLastError(ERROR_ACCESS_DENIED);
    const _Error argument(IDS_NO_SYSTEM_ERROR, "NewCAB", errInvalidArgument);
    EXPECT_EQ(argument.SystemError, " ");
    EXPECT_EQ(argument.Description, "Invalid argument");
    EXPECT_EQ(argument.Source, "NewCAB");

    const _Error memory(IDS_ENLARGE_PAGE_FILE, "", errOutOfMemory);
    EXPECT_EQ(memory.SystemError, "Try to enlarge page file");
    EXPECT_EQ(memory.Description, "Out of memory");

    const _Error item(IDS_NO_SYSTEM_ERROR, "", errItemAlreadyInCollection, CString("SETUP"));
    EXPECT_EQ(item.Description,
              "Item can't be added to collection: 'SETUP'. Item with this name already exists in collection");
}

// A message longer than its buffer is cut, never written past, and never ends
// in half a character.
TEST_F(ErrorRecord, LongMessagesAreCutAtACharacter) {
    const std::string plain(2000, 'p');
    const _Error cut("", errOpenHeaderFile, plain.c_str());
    EXPECT_EQ(cut.Description.GetLength(), 999);
    EXPECT_EQ(std::string(cut.Description).substr(0, 26), "Could not open HDR file: p");

    // "Invalid password for feature: " is 30 bytes; two-byte characters then end at 998 and 1000.
    std::string wide;
    for (int k = 0; k < 600; ++k)
        wide += "\xC3\xA4";
    const _Error split("", errComponentPassword, wide.c_str());
    EXPECT_EQ(split.Description.GetLength(), 998);
    EXPECT_EQ(std::string(split.Description).back(), '\xA4');
}

TEST_F(ErrorRecord, CopiesCarryEveryField) {
    SetLastError(ERROR_DISK_FULL);
    _Error original("SetClusterSize", errInvalidArgument);
    original.HelpContext = 7;
    original.HelpFile = "help.hlp";
    _Error copy = original;
    _Error assigned;
    assigned = copy;
    for (const _Error* record : {&copy, &assigned}) {
        EXPECT_EQ(record->Description, original.Description);
        EXPECT_EQ(record->Source, "SetClusterSize");
        EXPECT_EQ(record->SystemError, original.SystemError);
        EXPECT_FALSE(record->SystemError.IsEmpty());
        EXPECT_EQ(record->HelpFile, "help.hlp");
        EXPECT_EQ(record->HelpContext, 7);
        EXPECT_EQ(record->Number, errInvalidArgument);
    }
}

}  // namespace
