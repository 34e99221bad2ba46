#include "platform/ShellDialogs.h"

#include "platform/Errors.h"
#include "platform/Handles.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/Text.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char windowLayerFile[] = "libVNPlatformUI.so";
constexpr char desktopOpener[] = "xdg-open";

// The window layer beside this library, loaded on first use; null when it cannot be.
void* WindowLayer()
{
    static void* const layer = [] {
        Dl_info info{};
        static const int inThisLibrary = 0;
        if (dladdr(&inThisLibrary, &info) == 0 || info.dli_fname == nullptr)
            return static_cast<void*>(nullptr);
        std::string path = info.dli_fname;
        path = path.substr(0, path.rfind('/') + 1) + windowLayerFile;
        return dlopen(path.c_str(), RTLD_NOW);
    }();
    return layer;
}

template <class Function>
Function LayerEntry(const char* name, bool load)
{
    void* symbol = load && WindowLayer() != nullptr ? dlsym(WindowLayer(), name) : dlsym(RTLD_DEFAULT, name);
    // POSIX guarantees that an object pointer from dlsym converts to a function pointer.
    Function function = nullptr;
    std::memcpy(&function, &symbol, sizeof(function));
    return function;
}

std::string Extension(const std::string& path)
{
    size_t unit = path.find_last_of("/\\");
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (unit != std::string::npos && dot < unit))
        return {};
    return path.substr(dot);
}

std::string DefaultValue(LPCSTR key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return {};
    char value[1024] = {};
    DWORD size = sizeof(value) - 1;
    DWORD type = 0;
    LONG read = RegQueryValueExA(opened, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
    RegCloseKey(opened);
    return read == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) ? std::string(value) : std::string();
}

// The program and its arguments that open file: its class's command, else the desktop's opener.
std::vector<std::string> OpenCommand(const std::string& file, const std::string& native)
{
    std::string extension = Extension(file);
    std::string fileClass = extension.empty() ? std::string() : DefaultValue(extension.c_str());
    std::string command =
        fileClass.empty() ? std::string() : DefaultValue((fileClass + "\\shell\\open\\command").c_str());
    if (command.empty())
        return {desktopOpener, native};
    std::vector<std::string> units = SplitCommandLine(command.c_str());
    bool placed = false;
    for (std::string& unit : units) {
        for (size_t at = unit.find("%1"); at != std::string::npos; at = unit.find("%1", at + native.size())) {
            unit.replace(at, 2, native);
            placed = true;
        }
    }
    if (!placed)
        units.push_back(native);
    return units;
}

// Starts the program of units[0] with the others as its arguments, without a
// command shell; the process handle goes to process when asked for.
BOOL Start(const std::vector<std::string>& units, LPCSTR folder, HANDLE* process)
{
    // Each unit goes quoted as one argument; a quote inside one cannot be passed.
    std::string commandLine;
    for (const std::string& unit : units) {
        if (unit.find('"') != std::string::npos) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        commandLine += (commandLine.empty() ? "\"" : " \"") + unit + "\"";
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &started))
        return FALSE;
    CloseHandle(started.hThread);
    if (process != nullptr)
        *process = started.hProcess;
    else
        CloseHandle(started.hProcess);
    return TRUE;
}

BOOL Open(LPSHELLEXECUTEINFOA info)
{
    std::string native;
    if (!ToNativePath(info->lpFile, native) || GetFileAttributesA(info->lpFile) == INVALID_FILE_ATTRIBUTES) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return Start(OpenCommand(info->lpFile, native), info->lpDirectory,
                 (info->fMask & SEE_MASK_NOCLOSEPROCESS) ? &info->hProcess : nullptr);
}

}  // namespace

BOOL VNOpenAddress(LPCSTR address)
{
    if (address == nullptr || *address == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Start({desktopOpener, address}, nullptr, nullptr);
}

void* CoTaskMemAlloc(SIZE_T size)
{
    return std::malloc(size);
}

void CoTaskMemFree(void* block)
{
    std::free(block);
}

LPITEMIDLIST VNPathToIDList(LPCSTR path)
{
    size_t length = path != nullptr ? std::strlen(path) + 1 : 0;
    if (length == 0 || length + sizeof(USHORT) > 0xFFFF)
        return nullptr;
    auto cb = static_cast<USHORT>(sizeof(USHORT) + length);
    auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(cb + sizeof(USHORT)));
    if (bytes == nullptr)
        return nullptr;
    std::memcpy(bytes, &cb, sizeof(cb));
    std::memcpy(bytes + sizeof(USHORT), path, length);
    std::memset(bytes + cb, 0, sizeof(USHORT));
    return reinterpret_cast<LPITEMIDLIST>(bytes);
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path)
{
    if (path == nullptr)
        return FALSE;
    path[0] = '\0';
    if (list == nullptr)
        return FALSE;
    USHORT cb = 0;
    std::memcpy(&cb, list, sizeof(cb));
    if (cb <= sizeof(USHORT))
        return FALSE;
    const auto* text = reinterpret_cast<const char*>(list) + sizeof(USHORT);
    size_t length = strnlen(text, cb - sizeof(USHORT));
    if (length >= MAX_PATH)
        return FALSE;
    std::memcpy(path, text, length);
    path[length] = '\0';
    return TRUE;
}

LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info)
{
    auto browse = LayerEntry<LPITEMIDLIST (*)(LPBROWSEINFOA)>("VNShellBrowseForFolder", true);
    return browse != nullptr && info != nullptr ? browse(info) : nullptr;
}

BOOL ShellExecuteExA(LPSHELLEXECUTEINFOA info)
{
    if (info == nullptr || info->cbSize != sizeof(SHELLEXECUTEINFOA) || info->lpFile == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->hInstApp = nullptr;
    info->hProcess = nullptr;
    std::string verb = info->lpVerb != nullptr ? info->lpVerb : "";
    BOOL done = FALSE;
    if (verb.empty() || _stricmp(verb.c_str(), "open") == 0) {
        done = Open(info);
    } else if (_stricmp(verb.c_str(), "properties") == 0) {
        auto show = LayerEntry<BOOL (*)(HWND, LPCSTR)>("VNShellShowProperties", true);
        done = show != nullptr && show(info->hwnd, info->lpFile);
    } else {
        SetLastError(ERROR_NO_ASSOCIATION);
    }
    // The platform answers a number above 32 on success.
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(done ? 42 : 31));
    return done;
}

HWND VNOwnerWindow(CWnd* window)
{
    auto owner = LayerEntry<HWND (*)(CWnd*)>("VNOwnerWindow_Layer", false);
    return owner != nullptr ? owner(window) : nullptr;
}

LRESULT VNSendWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto send = LayerEntry<LRESULT (*)(HWND, UINT, WPARAM, LPARAM)>("VNSendMessage_Layer", false);
    return send != nullptr ? send(window, message, wParam, lParam) : 0;
}
