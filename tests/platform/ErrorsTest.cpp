#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

TEST(Errors, LastErrorIsPerThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    DWORD seenByOtherThread = 1;
    std::thread other([&] {
        seenByOtherThread = GetLastError();
        SetLastError(ERROR_DISK_FULL);
    });
    other.join();
    EXPECT_EQ(seenByOtherThread, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(Errors, ErrnoMapsToPlatformCodes) {
    struct Case {
        int errnoValue;
        DWORD code;
    } cases[] = {
        {0, ERROR_SUCCESS},           {ENOENT, ERROR_FILE_NOT_FOUND},        {ENOTDIR, ERROR_PATH_NOT_FOUND},
        {EACCES, ERROR_ACCESS_DENIED}, {EPERM, ERROR_ACCESS_DENIED},          {EROFS, ERROR_ACCESS_DENIED},
        {EISDIR, ERROR_ACCESS_DENIED}, {EBADF, ERROR_INVALID_HANDLE},         {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
        {EEXIST, ERROR_FILE_EXISTS},   {ENOSPC, ERROR_DISK_FULL},             {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
        {ENOTEMPTY, ERROR_DIR_NOT_EMPTY}, {EXDEV, ERROR_NOT_SAME_DEVICE},     {EBUSY, ERROR_BUSY},
        {EINVAL, ERROR_INVALID_PARAMETER}, {EMFILE, ERROR_TOO_MANY_OPEN_FILES}, {ELOOP, ERROR_CANT_RESOLVE_FILENAME},
        {EIO, ERROR_GEN_FAILURE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorFromErrno(c.errnoValue), c.code) << std::strerror(c.errnoValue);
    EXPECT_EQ(ErrorFromErrno(EEXIST, ERROR_ALREADY_EXISTS), ERROR_ALREADY_EXISTS);
    errno = ENOTEMPTY;
    EXPECT_EQ(SetLastErrorFromErrno(), ERROR_DIR_NOT_EMPTY);
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
}

namespace {
std::string SystemText(DWORD code, DWORD extraFlags = 0) {
    char buffer[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | extraFlags, nullptr,
                                  code, 0, buffer, sizeof buffer, nullptr);
    return length ? std::string(buffer, length) : std::string("<none>");
}
}  // namespace

// One code stands for several causes; the errno behind it tells a person
// which, and goes when the code changes for another reason.
TEST(Errors, TheErrnoBehindTheLastErrorIsKeptWithIt) {
    struct Step {
        const char* name;
        std::function<void()> action;
        DWORD code;
        int errnoValue;
        std::string text;
    } steps[] = {
        {"mapped and set", [] { SetLastError(ErrorFromErrno(EISDIR)); }, ERROR_ACCESS_DENIED, EISDIR, "Is a directory"},
        {"the same code put back", [] { SetLastError(ERROR_ACCESS_DENIED); }, ERROR_ACCESS_DENIED, EISDIR,
         "Is a directory"},
        {"another code", [] { SetLastError(ERROR_INVALID_HANDLE); }, ERROR_INVALID_HANDLE, 0,
         "The handle is invalid."},
        {"the first code again, from no errno", [] { SetLastError(ERROR_ACCESS_DENIED); }, ERROR_ACCESS_DENIED, 0,
         "Access is denied."},
        {"from errno", [] { errno = EROFS; SetLastErrorFromErrno(); }, ERROR_ACCESS_DENIED, EROFS,
         "Read-only file system"},
        {"mapped, then another code set", [] { ErrorFromErrno(ENOSPC); SetLastError(ERROR_FILE_NOT_FOUND); },
         ERROR_FILE_NOT_FOUND, 0, "The system cannot find the file specified."},
        {"a code that tells more", [] { SetLastErrorWithErrno(ERROR_PATH_NOT_FOUND, ENOENT); }, ERROR_PATH_NOT_FOUND,
         ENOENT, "No such file or directory"},
        {"no error", [] { SetLastError(ERROR_SUCCESS); }, ERROR_SUCCESS, 0, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.action();
        EXPECT_EQ(GetLastError(), step.code);
        EXPECT_EQ(GetLastErrno(), step.errnoValue);
        EXPECT_EQ(LastErrorText(), step.text);
        EXPECT_EQ(GetLastError(), step.code) << "the text leaves the error as it was";
    }
}

TEST(Errors, SystemTextsOfCodesAndHResults) {
    struct Case {
        DWORD code;
        const char* text;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
        {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n"},
        {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
        {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists.\r\n"},
        {ERROR_BAD_EXE_FORMAT, "%1 is not a valid Win32 application.\r\n"},
        {static_cast<DWORD>(E_FAIL), "Unspecified error\r\n"},
        {static_cast<DWORD>(E_INVALIDARG), "The parameter is incorrect.\r\n"},
        {static_cast<DWORD>(E_ACCESSDENIED), "Access is denied.\r\n"},
        {static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_DISK_FULL)), "There is not enough space on the disk.\r\n"},
        {static_cast<DWORD>(DISP_E_EXCEPTION), "Exception occurred.\r\n"},
        {static_cast<DWORD>(DISP_E_PARAMNOTFOUND), "Parameter not found.\r\n"},
        {static_cast<DWORD>(REGDB_E_CLASSNOTREG), "Class not registered\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemText(c.code), c.text) << std::hex << c.code;
}

TEST(Errors, CodesOfTheWindowLayerAndTheShellHaveTexts) {
    const DWORD codes[] = {
        ERROR_INVALID_FLAGS,         ERROR_NO_ASSOCIATION,         ERROR_INVALID_WINDOW_HANDLE,
        ERROR_INVALID_MENU_HANDLE,   ERROR_TLW_WITH_WSCHILD,       ERROR_CANNOT_FIND_WND_CLASS,
        ERROR_WINDOW_OF_OTHER_THREAD, ERROR_CLASS_ALREADY_EXISTS,  ERROR_CLASS_DOES_NOT_EXIST,
        ERROR_CLASS_HAS_WINDOWS,     ERROR_INVALID_INDEX,          ERROR_CLIPBOARD_NOT_OPEN,
        ERROR_CONTROL_ID_NOT_FOUND,  ERROR_INVALID_THREAD_ID,      ERROR_MENU_ITEM_NOT_FOUND,
        ERROR_TIMEOUT,               ERROR_RESOURCE_LANG_NOT_FOUND,
    };
    for (DWORD code : codes)
        EXPECT_NE(SystemText(code), "<none>") << code;
    EXPECT_EQ(SystemText(ERROR_INVALID_MENU_HANDLE), "Invalid menu handle.\r\n");
}

TEST(Errors, UnknownCodeHasNoText) {
    SetLastError(0);
    EXPECT_EQ(SystemText(0xDEADBEEF), "<none>");
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
    EXPECT_EQ(SystemText(static_cast<DWORD>(HRESULT_FROM_WIN32(9999))), "<none>");
}

TEST(Errors, MaxWidthTurnsLineEndsIntoBlanks) {
    EXPECT_EQ(SystemText(ERROR_ACCESS_DENIED, FORMAT_MESSAGE_MAX_WIDTH_MASK), "Access is denied. ");
}

TEST(Errors, TooSmallBufferFailsAndStaysTerminated) {
    const std::string text = "Access is denied.\r\n";
    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    DWORD exact = static_cast<DWORD>(text.size()) + 1;
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, buffer, exact - 1, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[exact - 1], 'x');  // nothing written past the given size
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, buffer, exact, nullptr),
              exact - 1);
    EXPECT_EQ(std::string(buffer), text);
}

TEST(Errors, AllocatedBufferIsFreedWithLocalFree) {
    char* text = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, static_cast<DWORD>(E_OUTOFMEMORY), LANG_USER_DEFAULT,
                                  reinterpret_cast<LPSTR>(&text), 0, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, length),
              "Not enough memory resources are available to complete this operation.\r\n");
    EXPECT_EQ(LocalFree(text), nullptr);
}

TEST(Errors, InsertsFromArgumentArray) {
    const char* file = "C:\\x.exe";
    DWORD_PTR arguments[] = {reinterpret_cast<DWORD_PTR>(file), 42, 255};
    struct Case {
        const char* format;
        const char* text;
    } cases[] = {
        {"%1 and %2!d! and %3!04X!", "C:\\x.exe and 42 and 00FF"},
        {"100%% sure%.%n%b!", "100% sure.\r\n !"},
        {"cut here%0 not shown", "cut here"},
        {"%2!lu! items%t%1", "42 items\tC:\\x.exe"},
    };
    char buffer[128];
    for (const Case& c : cases) {
        DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, c.format, 0, 0,
                                      buffer, sizeof buffer, arguments);
        EXPECT_EQ(std::string(buffer, length), c.text) << c.format;
    }
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY, nullptr,
                                  ERROR_BAD_EXE_FORMAT, 0, buffer, sizeof buffer, arguments);
    EXPECT_EQ(std::string(buffer, length), "C:\\x.exe is not a valid Win32 application.\r\n");
}

TEST(Errors, InsertsWithoutArgumentsFail) {
    char buffer[64];
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_STRING, "%1 missing", 0, 0, buffer, sizeof buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, "%1 kept", 0, 0, buffer,
                             sizeof buffer, nullptr),
              7u);
    EXPECT_STREQ(buffer, "%1 kept");
}
