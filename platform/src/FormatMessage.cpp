#include "platform/Errors.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

struct MessageText {
    DWORD code;
    const char* text;
};

// The platform's English texts for the codes the platform and window layers set and the HRESULTs the
// system meets.
constexpr MessageText systemMessages[] = {
    {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
    {ERROR_INVALID_FUNCTION, "Incorrect function.\r\n"},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n"},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file.\r\n"},
    {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, "The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command.\r\n"},
    {ERROR_BAD_FORMAT, "An attempt was made to load a program with an incorrect format.\r\n"},
    {ERROR_INVALID_DATA, "The data is invalid.\r\n"},
    {ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation.\r\n"},
    {ERROR_INVALID_DRIVE, "The system cannot find the drive specified.\r\n"},
    {ERROR_CURRENT_DIRECTORY, "The directory cannot be removed.\r\n"},
    {ERROR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive.\r\n"},
    {ERROR_NO_MORE_FILES, "There are no more files.\r\n"},
    {ERROR_WRITE_PROTECT, "The media is write protected.\r\n"},
    {ERROR_NOT_READY, "The device is not ready.\r\n"},
    {ERROR_SEEK, "The drive cannot locate a specific area or track on the disk.\r\n"},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device.\r\n"},
    {ERROR_READ_FAULT, "The system cannot read from the specified device.\r\n"},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning.\r\n"},
    {ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process.\r\n"},
    {ERROR_LOCK_VIOLATION,
     "The process cannot access the file because another process has locked a portion of the file.\r\n"},
    {ERROR_HANDLE_EOF, "Reached the end of the file.\r\n"},
    {ERROR_HANDLE_DISK_FULL, "The disk is full.\r\n"},
    {ERROR_NOT_SUPPORTED, "The request is not supported.\r\n"},
    {ERROR_BAD_NETPATH, "The network path was not found.\r\n"},
    {ERROR_FILE_EXISTS, "The file exists.\r\n"},
    {ERROR_CANNOT_MAKE, "The directory or file cannot be created.\r\n"},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
    {ERROR_BROKEN_PIPE, "The pipe has been ended.\r\n"},
    {ERROR_OPEN_FAILED, "The system cannot open the device or file specified.\r\n"},
    {ERROR_BUFFER_OVERFLOW, "The file name is too long.\r\n"},
    {ERROR_DISK_FULL, "There is not enough space on the disk.\r\n"},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small.\r\n"},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found.\r\n"},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found.\r\n"},
    {ERROR_NEGATIVE_SEEK, "An attempt was made to move the file pointer before the beginning of the file.\r\n"},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty.\r\n"},
    {ERROR_DISCARDED, "The segment is already discarded and cannot be locked.\r\n"},
    {ERROR_NOT_LOCKED, "The segment is already unlocked.\r\n"},
    {ERROR_BAD_PATHNAME, "The specified path is invalid.\r\n"},
    {ERROR_BUSY, "The requested resource is in use.\r\n"},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists.\r\n"},
    {ERROR_BAD_EXE_FORMAT, "%1 is not a valid Win32 application.\r\n"},
    {ERROR_ENVVAR_NOT_FOUND, "The system could not find the environment option that was entered.\r\n"},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long.\r\n"},
    {ERROR_FILE_TOO_LARGE, "The file size exceeds the limit allowed and cannot be saved.\r\n"},
    {ERROR_MORE_DATA, "More data is available.\r\n"},
    {ERROR_NO_MORE_ITEMS, "No more data is available.\r\n"},
    {ERROR_INVALID_ADDRESS, "Attempt to access invalid address.\r\n"},
    {ERROR_DIRECTORY, "The directory name is invalid.\r\n"},
    {ERROR_NOT_OWNER, "Attempt to release mutex not owned by caller.\r\n"},
    {ERROR_TOO_MANY_POSTS, "Too many posts were made to a semaphore.\r\n"},
    {ERROR_DISK_TOO_FRAGMENTED, "The volume is too fragmented to complete this operation.\r\n"},
    {ERROR_MR_MID_NOT_FOUND,
     "The system cannot find message text for message number 0x%1 in the message file for %2.\r\n"},
    {ERROR_OPERATION_ABORTED,
     "The I/O operation has been aborted because of either a thread exit or an application request.\r\n"},
    {ERROR_NOACCESS, "Invalid access to memory location.\r\n"},
    {ERROR_FILE_INVALID,
     "The volume for a file has been externally altered so that the opened file is no longer valid.\r\n"},
    {ERROR_MAPPED_ALIGNMENT, "The base address or the file offset specified does not have the proper alignment.\r\n"},
    {ERROR_UNABLE_TO_REMOVE_REPLACED, "Unable to remove the file to be replaced.\r\n"},
    {ERROR_UNABLE_TO_MOVE_REPLACEMENT, "Unable to move the replacement file to the file to be replaced. The file to be "
                                       "replaced has retained its original name.\r\n"},
    {ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, "Unable to move the replacement file to the file to be replaced. The file to "
                                         "be replaced has been renamed using the backup name.\r\n"},
    {ERROR_USER_MAPPED_FILE,
     "The requested operation cannot be performed on a file with a user-mapped section open.\r\n"},
    {ERROR_CANTOPEN, "The configuration registry key could not be opened.\r\n"},
    {ERROR_CANTREAD, "The configuration registry key could not be read.\r\n"},
    {ERROR_CANTWRITE, "The configuration registry key could not be written.\r\n"},
    {ERROR_REGISTRY_CORRUPT,
     "The registry is corrupted. The structure of one of the files containing registry data is corrupted, "
     "or the system's memory image of the file is corrupted, or the file could not be recovered because the "
     "alternate copy or log was absent or corrupted.\r\n"},
    {ERROR_REGISTRY_IO_FAILED,
     "An I/O operation initiated by the registry failed unrecoverably. The registry could not read in, or "
     "write out, or flush, one of the files that contain the system's image of the registry.\r\n"},
    {ERROR_KEY_DELETED, "Illegal operation attempted on a registry key that has been marked for deletion.\r\n"},
    {ERROR_INVALID_FLAGS, "Invalid flags.\r\n"},
    {ERROR_NO_ASSOCIATION, "No application is associated with the specified file for this operation.\r\n"},
    {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle.\r\n"},
    {ERROR_INVALID_MENU_HANDLE, "Invalid menu handle.\r\n"},
    {ERROR_TLW_WITH_WSCHILD, "Cannot create a top-level child window.\r\n"},
    {ERROR_CANNOT_FIND_WND_CLASS, "Cannot find window class.\r\n"},
    {ERROR_WINDOW_OF_OTHER_THREAD, "Invalid window; it belongs to other thread.\r\n"},
    {ERROR_CLASS_ALREADY_EXISTS, "Class already exists.\r\n"},
    {ERROR_CLASS_DOES_NOT_EXIST, "Class does not exist.\r\n"},
    {ERROR_CLASS_HAS_WINDOWS, "Class still has open windows.\r\n"},
    {ERROR_INVALID_INDEX, "Invalid index.\r\n"},
    {ERROR_CLIPBOARD_NOT_OPEN, "Thread does not have a clipboard open.\r\n"},
    {ERROR_CONTROL_ID_NOT_FOUND, "Control ID not found.\r\n"},
    {ERROR_INVALID_THREAD_ID, "Invalid thread identifier.\r\n"},
    {ERROR_MENU_ITEM_NOT_FOUND, "A menu item was not found.\r\n"},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired.\r\n"},
    {ERROR_NO_UNICODE_TRANSLATION,
     "No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
    {static_cast<DWORD>(RPC_S_INVALID_STRING_UUID), "The string universal unique identifier (UUID) is invalid.\r\n"},
    {static_cast<DWORD>(RPC_S_UUID_LOCAL_ONLY), "A UUID that is valid only on this computer has been allocated.\r\n"},
    {ERROR_RESOURCE_DATA_NOT_FOUND, "The specified image file did not contain a resource section.\r\n"},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, "The specified resource type cannot be found in the image file.\r\n"},
    {ERROR_RESOURCE_NAME_NOT_FOUND, "The specified resource name cannot be found in the image file.\r\n"},
    {ERROR_RESOURCE_LANG_NOT_FOUND, "The specified resource language ID cannot be found in the image file.\r\n"},
    {ERROR_CANT_RESOLVE_FILENAME, "The name of the file cannot be resolved by the system.\r\n"},
    {ERROR_INTERNET_TIMEOUT, "The operation timed out\r\n"},
    {ERROR_INTERNET_EXTENDED_ERROR, "An extended error was returned from the server.\r\n"},
    {ERROR_INTERNET_INTERNAL_ERROR, "An internal error occurred in the Microsoft Internet extensions\r\n"},
    {ERROR_INTERNET_INVALID_URL, "The URL is invalid\r\n"},
    {ERROR_INTERNET_NAME_NOT_RESOLVED, "The server name or address could not be resolved\r\n"},
    {ERROR_INTERNET_LOGIN_FAILURE, "The login request was denied\r\n"},
    {ERROR_INTERNET_CANNOT_CONNECT, "A connection with the server could not be established\r\n"},
    {ERROR_INTERNET_CONNECTION_ABORTED, "The connection with the server was terminated abnormally\r\n"},
    {ERROR_INTERNET_CONNECTION_RESET, "The connection with the server was reset\r\n"},
    {static_cast<DWORD>(E_UNEXPECTED), "Catastrophic failure\r\n"},
    {static_cast<DWORD>(E_NOTIMPL), "Not implemented\r\n"},
    {static_cast<DWORD>(E_NOINTERFACE), "No such interface supported\r\n"},
    {static_cast<DWORD>(E_POINTER), "Invalid pointer\r\n"},
    {static_cast<DWORD>(E_ABORT), "Operation aborted\r\n"},
    {static_cast<DWORD>(E_FAIL), "Unspecified error\r\n"},
    {static_cast<DWORD>(CLASS_E_NOAGGREGATION), "Class does not support aggregation (or class object is remote)\r\n"},
    {static_cast<DWORD>(CLASS_E_CLASSNOTAVAILABLE), "ClassFactory cannot supply requested class\r\n"},
    {static_cast<DWORD>(REGDB_E_CLASSNOTREG), "Class not registered\r\n"},
    {static_cast<DWORD>(CO_E_NOTINITIALIZED), "CoInitialize has not been called.\r\n"},
    {static_cast<DWORD>(CO_E_ERRORINDLL), "Error in the DLL\r\n"},
    {static_cast<DWORD>(DISP_E_UNKNOWNINTERFACE), "Unknown interface.\r\n"},
    {static_cast<DWORD>(DISP_E_MEMBERNOTFOUND), "Member not found.\r\n"},
    {static_cast<DWORD>(DISP_E_PARAMNOTFOUND), "Parameter not found.\r\n"},
    {static_cast<DWORD>(DISP_E_TYPEMISMATCH), "Type mismatch.\r\n"},
    {static_cast<DWORD>(DISP_E_UNKNOWNNAME), "Unknown name.\r\n"},
    {static_cast<DWORD>(DISP_E_NONAMEDARGS), "No named arguments.\r\n"},
    {static_cast<DWORD>(DISP_E_BADVARTYPE), "Bad variable type.\r\n"},
    {static_cast<DWORD>(DISP_E_EXCEPTION), "Exception occurred.\r\n"},
    {static_cast<DWORD>(DISP_E_OVERFLOW), "Out of present range.\r\n"},
    {static_cast<DWORD>(DISP_E_BADINDEX), "Invalid index.\r\n"},
    {static_cast<DWORD>(DISP_E_UNKNOWNLCID), "Unknown language.\r\n"},
    {static_cast<DWORD>(DISP_E_ARRAYISLOCKED), "Memory is locked.\r\n"},
    {static_cast<DWORD>(DISP_E_BADPARAMCOUNT), "Invalid number of parameters.\r\n"},
    {static_cast<DWORD>(DISP_E_PARAMNOTOPTIONAL), "Parameter not optional.\r\n"},
    {static_cast<DWORD>(DISP_E_BADCALLEE), "Invalid callee.\r\n"},
    {static_cast<DWORD>(DISP_E_NOTACOLLECTION), "Does not support a collection.\r\n"},
    {static_cast<DWORD>(DISP_E_DIVBYZERO), "Division by zero.\r\n"},
    {static_cast<DWORD>(TYPE_E_ELEMENTNOTFOUND), "Element not found.\r\n"},
    {static_cast<DWORD>(TYPE_E_CANTLOADLIBRARY), "Error loading type library/DLL.\r\n"},
    {static_cast<DWORD>(STG_E_INVALIDFUNCTION), "Unable to perform requested operation.\r\n"},
    {static_cast<DWORD>(STG_E_INSUFFICIENTMEMORY), "There is insufficient memory available to complete operation.\r\n"},
    {static_cast<DWORD>(STG_E_INVALIDPOINTER), "Invalid pointer error.\r\n"},
    {static_cast<DWORD>(STG_E_INVALIDPARAMETER), "Invalid parameter error.\r\n"},
    {static_cast<DWORD>(STG_E_WRITEFAULT), "A disk error occurred during a write operation.\r\n"},
    {static_cast<DWORD>(STG_E_READFAULT), "A disk error occurred during a read operation.\r\n"},
    {static_cast<DWORD>(STG_E_MEDIUMFULL), "There is insufficient disk space to complete operation.\r\n"},
};

constexpr DWORD win32Facility = 0x80070000u;

const char* FindSystemMessage(DWORD code) {
    // An HRESULT that wraps a system code reads as that code.
    if ((code & 0xFFFF0000u) == win32Facility)
        code &= 0xFFFF;
    for (const MessageText& message : systemMessages)
        if (message.code == code)
            return message.text;
    return nullptr;
}

// The text of one "%n!form!" insert: the form is a printf conversion with its
// flags, width and precision; length modifiers are dropped and the value is
// passed at full width.
std::string FormatInsert(DWORD_PTR argument, const std::string& form) {
    size_t flagsEnd = form.find_first_not_of("-+ #0123456789.");
    std::string spec = "%" + form.substr(0, flagsEnd == std::string::npos ? form.size() : flagsEnd);
    char conversion = form.empty() ? 's' : form.back();
    int needed = 0;
    std::string result;
    auto print = [&](auto value) {
        needed = std::snprintf(nullptr, 0, spec.c_str(), value);
        if (needed <= 0)
            return;
        result.resize(static_cast<size_t>(needed));
        std::snprintf(result.data(), result.size() + 1, spec.c_str(), value);
    };
    if (conversion == 's') {
        const char* text = reinterpret_cast<const char*>(argument);
        spec += 's';
        print(text ? text : "");
    } else if (conversion == 'c') {
        spec += 'c';
        print(static_cast<int>(argument));
    } else if (conversion == 'd' || conversion == 'i') {
        spec += "lld";
        print(static_cast<long long>(static_cast<intptr_t>(argument)));
    } else if (std::strchr("uxXo", conversion)) {
        spec += "ll";
        spec += conversion;
        print(static_cast<unsigned long long>(argument));
    }
    return result;
}

// Expands the inserts and escapes of a message template; nullopt for a malformed one.
std::optional<std::string> ExpandMessage(const char* text, bool ignoreInserts, bool lineEndsAsBlanks,
                                         const DWORD_PTR* arguments) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (lineEndsAsBlanks && (*p == '\r' || *p == '\n')) {
            if (*p == '\r' && p[1] == '\n')
                ++p;
            out += ' ';
            continue;
        }
        if (*p != '%' || ignoreInserts) {
            out += *p;
            continue;
        }
        char next = *++p;
        if (next == '\0')
            return std::nullopt;
        if (next == '0')
            break;
        if (std::isdigit(static_cast<unsigned char>(next))) {
            int number = next - '0';
            if (std::isdigit(static_cast<unsigned char>(p[1])))
                number = number * 10 + (*++p - '0');
            std::string form = "s";
            if (p[1] == '!') {
                const char* close = std::strchr(p + 2, '!');
                if (!close)
                    return std::nullopt;
                form.assign(p + 2, close);
                p = close;
            }
            if (!arguments)
                return std::nullopt;
            out += FormatInsert(arguments[number - 1], form);
            continue;
        }
        switch (next) {
        case 'n': out += "\r\n"; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += ' '; break;
        default: out += next; break;
        }
    }
    return out;
}

const char* MessageTemplate(DWORD flags, LPCVOID source, DWORD messageId) {
    if (flags & FORMAT_MESSAGE_FROM_STRING)
        return static_cast<const char*>(source);
    if (flags & FORMAT_MESSAGE_FROM_SYSTEM)
        return FindSystemMessage(messageId);
    return nullptr;
}

DWORD Fail(DWORD code) {
    SetLastError(code);
    return 0;
}
}  // namespace

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD /*languageId*/, LPSTR buffer,
                     DWORD size, void* arguments) {
    if (!buffer || ((flags & FORMAT_MESSAGE_FROM_STRING) && !source))
        return Fail(ERROR_INVALID_PARAMETER);
    const char* text = MessageTemplate(flags, source, messageId);
    if (!text)
        return Fail(ERROR_MR_MID_NOT_FOUND);
    DWORD width = flags & FORMAT_MESSAGE_MAX_WIDTH_MASK;
    std::optional<std::string> message =
        ExpandMessage(text, (flags & FORMAT_MESSAGE_IGNORE_INSERTS) != 0, width == FORMAT_MESSAGE_MAX_WIDTH_MASK,
                      static_cast<const DWORD_PTR*>(arguments));
    if (!message)
        return Fail(ERROR_INVALID_PARAMETER);
    size_t length = message->size();
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        size_t blockSize = length + 1 > size ? length + 1 : size;
        char* block = static_cast<char*>(std::malloc(blockSize));
        if (!block)
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        std::memcpy(block, message->c_str(), length + 1);
        *reinterpret_cast<char**>(buffer) = block;
        return static_cast<DWORD>(length);
    }
    if (length + 1 > size) {
        if (size > 0)
            buffer[0] = '\0';
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, message->c_str(), length + 1);
    return static_cast<DWORD>(length);
}

HANDLE LocalFree(HANDLE memory) {
    std::free(memory);
    return nullptr;
}
