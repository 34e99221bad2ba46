// CSystem: registering and unregistering libraries and programs, and starting
// programs.
#include "tools/System.h"

#include "platform/Module.h"
#include "platform/Process.h"

#include <vector>

namespace {

constexpr int kRegistered = 0;
constexpr int kEmptyPath = -2;
constexpr int kMissingFile = -3;
constexpr int kNotRegistrable = -4;
constexpr int kNotLoadable = -5;
constexpr int kNoEntryPoint = -6;
constexpr int kNotFreed = -7;
constexpr int kRegistrationFailed = -8;

// A library here is a shared object: "so" counts beside "dll" and "ocx".
constexpr char kSharedObjectExtension[] = "so";

using RegistrationEntry = HRESULT (*)();

bool HasExtension(const CPathEx& path, const char* extension) {
    return path.GetExtension().CompareNoCase(extension) == 0;
}

bool IsLibrary(const CPathEx& path) {
    return HasExtension(path, g_lpszToolsConstants[VNC_EXT_DLL]) ||
           HasExtension(path, g_lpszToolsConstants[VNC_EXT_OCX]) || HasExtension(path, kSharedObjectExtension);
}

int FailWithSystemError(int result, const CPathEx& path) {
    CSystem::SetLastSystemError();
    CSystem::SetLastSystemErrorPath(path);
    return result;
}

int CallRegistrationEntry(const CPathEx& path, bool doRegister) {
    HMODULE library = LoadLibraryA(path);
    if (library == nullptr) return FailWithSystemError(kNotLoadable, path);
    const char* entryName = g_lpszToolsConstants[doRegister ? VNC_ENTRY_REGISTER : VNC_ENTRY_UNREGISTER];
    const auto entry = reinterpret_cast<RegistrationEntry>(GetProcAddress(library, entryName));
    int result = kRegistered;
    if (entry == nullptr) {
        result = FailWithSystemError(kNoEntryPoint, path);
    } else if (const HRESULT answer = entry(); FAILED(answer)) {
        CSystem::SetLastSystemError(static_cast<DWORD>(answer));
        CSystem::SetLastSystemErrorPath(path);
        result = kRegistrationFailed;
    }
    // The library goes whatever the entry point answered.
    if (!FreeLibrary(library) && result == kRegistered) result = FailWithSystemError(kNotFreed, path);
    return result;
}

}  // namespace

int CSystem::RegisterFile(CPathEx path, bool doRegister) {
    ResetLastSystemError();
    if (path.IsEmpty()) return kEmptyPath;
    if (!DoesFileExist(path)) return kMissingFile;
    if (IsLibrary(path)) return CallRegistrationEntry(path, doRegister);
    if (!HasExtension(path, g_lpszToolsConstants[VNC_EXT_EXE])) return kNotRegistrable;
    const char* registrationSwitch = g_lpszToolsConstants[doRegister ? VNC_SWITCH_REGSERVER : VNC_SWITCH_UNREGSERVER];
    return LaunchApplication(path, registrationSwitch, false, SW_SHOWNORMAL) ? kRegistered : kRegistrationFailed;
}

bool CSystem::LaunchApplication(CPathEx program, CString arguments, bool wait, int show) {
    ResetLastSystemError();
    const CPathEx folder = program.GetPath(false);
    CPathEx commandLine = program.AddQuote();
    if (!arguments.IsEmpty()) commandLine += " " + arguments;
    return LaunchApplication2(commandLine, folder, wait, show);
}

bool CSystem::LaunchApplication2(CPathEx commandLine, CPathEx folder, bool wait, int show) {
    ResetLastSystemError();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION process{};
    std::vector<char> writable(static_cast<LPCSTR>(commandLine), static_cast<LPCSTR>(commandLine) +
                                                                     commandLine.GetLength() + 1);
    if (!CreateProcessA(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.IsEmpty() ? nullptr : static_cast<LPCSTR>(folder), &startup, &process)) {
        SetLastSystemError();
        SetLastSystemErrorPath(commandLine.RemoveQuote());
        return false;
    }
    if (wait) WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}
