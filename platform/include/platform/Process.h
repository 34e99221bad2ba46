// Starting programs and waiting for them. No shell is ever involved: the
// command line is split into the program and its arguments by the platform's
// rules (blanks separate, double quotes group, backslashes escape only before
// a quote) and the program is started with that list.
#pragma once

#include "platform/Base.h"

#include <string>
#include <vector>

struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    BYTE* lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

constexpr DWORD STARTF_USESHOWWINDOW = 0x1;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD STILL_ACTIVE = 259;

// The program is applicationName when given, else the command line's first
// unit; a program without a folder is looked for along PATH. Home-form and
// native paths are both read. currentDirectory null keeps the caller's folder.
// The show value and the rest of the start-up information have no meaning
// here; handles are never inherited (every descriptor of the layer closes on
// exec) and environment null passes the caller's. Fails with the platform error
// of a program that cannot be started (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED,
// ERROR_BAD_EXE_FORMAT, ...) or a missing folder (ERROR_DIRECTORY).
// hProcess and hThread both stand for the process; both are closed with CloseHandle.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation);
// WAIT_OBJECT_0 once the process or thread has ended or the event is
// signalled, WAIT_TIMEOUT, or WAIT_FAILED with ERROR_INVALID_HANDLE for a
// handle that is none of them (Threads.h has threads and events).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// STILL_ACTIVE while it runs; a process ended by a signal answers 128 + the signal.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);

// The units of a command line by the rules above (the first unit by the
// program-name rule: quotes group, nothing escapes).
std::vector<std::string> SplitCommandLine(const char* commandLine);
