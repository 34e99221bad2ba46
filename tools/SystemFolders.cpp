// CSystem: folder tokens and the system's folders, folder creation, temporary
// file names and environment variables.
#include "tools/System.h"

#include "platform/Environment.h"
#include "platform/Registry.h"
#include "platform/ShellDialogs.h"
#include "platform/ShellInfo.h"
#include "platform/Text.h"

#include <string>
#include "tools/Registry.h"

namespace {

constexpr int kFolderCount = 7;
constexpr int kTempFolder = 6;
// The order of replacement: a common-files or program-files folder may itself
// hold a Windows-folder token.
constexpr int kReplacementOrder[] = {2, 3, 0, 1, 4, 5};
constexpr UINT kLastTempNumber = 0xFFFF;  // GetTempFileName uses 16 bits of the number

const char* FolderToken(int id) { return g_lpszToolsConstants[VNC_TOKEN_WINDIR + id]; }

// The folder a system function writes into a buffer, asked again with the
// room it needs when longer than MAX_PATH; empty when it failed.
template <class Ask>
CPathEx AskFolder(Ask ask) {
    std::string buffer(MAX_PATH, '\0');
    DWORD length = ask(buffer.data(), MAX_PATH);
    if (length >= MAX_PATH) {
        buffer.assign(length, '\0');
        length = ask(buffer.data(), length);
        if (length >= buffer.size()) return CPathEx();
    }
    return length == 0 ? CPathEx() : CPathEx(buffer.c_str());
}

CPathEx TempFolder() {
    return AskFolder([](char* buffer, DWORD size) { return GetTempPathA(size, buffer); });
}

CPathEx CurrentVersionValue(VNToolsConstant valueName) {
    CRegistry key(HKEY_LOCAL_MACHINE);
    if (!key.Open(g_lpszToolsConstants[VNC_KEY_CURRENT_VERSION], 0, KEY_ALL_ACCESS)) return CPathEx();
    return key.Read(g_lpszToolsConstants[valueName], "");
}

bool EqualsNoCase(const CString& first, const char* second) {
    return _mbsicmp(reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(first)),
                    reinterpret_cast<const unsigned char*>(second)) == 0;
}

CString ReadEnvironmentVariable(const CString& name, DWORD size, DWORD& length) {
    CString value;
    length = GetEnvironmentVariableA(name, value.GetBuffer(static_cast<int>(size)), size);
    value.ReleaseBuffer(length < size ? static_cast<int>(length) : 0);
    return value;
}

CPathEx NumberedName(const CPathEx& base, const CString& separator, int number) {
    CString suffix;
    suffix.Format("%s%d", static_cast<LPCSTR>(separator), number);
    return CPathEx(base + suffix);
}

// The first free numbered name in folder, by the system's naming; the
// extension replaces the system's own unless it is that one.
CPathEx FreeTempName(const CPathEx& folder, const CString& prefix, const CString& extension) {
    const bool ownExtension = extension.CompareNoCase(g_lpszToolsConstants[VNC_EXT_TMP]) != 0;
    for (UINT number = 1; number <= kLastTempNumber; ++number) {
        char buffer[MAX_PATH];
        if (GetTempFileNameA(folder, prefix, number, buffer) == 0) {
            CSystem::SetLastSystemError();
            return CPathEx();
        }
        CPathEx name = buffer;
        if (ownExtension) name.ReplaceExtension(extension);
        if (!CSystem::DoesFileExist(name)) return name;
    }
    CSystem::SetLastSystemError(ERROR_FILE_EXISTS);
    return CPathEx();
}

}  // namespace

CPathEx CSystem::GetSystemFolder(int id) {
    switch (id) {
        case 0: return AskFolder([](char* buffer, DWORD size) { return GetWindowsDirectoryA(buffer, size); });
        case 1: return AskFolder([](char* buffer, DWORD size) { return GetSystemDirectoryA(buffer, size); });
        case 2: return CurrentVersionValue(VNC_VALUE_COMMONFILESDIR);
        case 3: return CurrentVersionValue(VNC_VALUE_PROGRAMFILESDIR);
        case 4: return AskFolder([](char* buffer, DWORD size) { return GetCurrentDirectoryA(size, buffer); });
        case 5: return CPathEx(VNGetSpecialFolderPath(CSIDL_PERSONAL));
        case kTempFolder: return TempFolder();
        default: return CPathEx();
    }
}

int CSystem::ConvertSystemFolderFromStr(CString token) {
    for (int id = 0; id < kFolderCount; ++id) {
        if (EqualsNoCase(token, FolderToken(id))) return id;
    }
    return -1;
}

bool CSystem::IsSystemFolder(CString token) { return ConvertSystemFolderFromStr(token) != -1; }

CVNPath CSystem::GetSystemFolderStr(CString token) { return GetSystemFolder(ConvertSystemFolderFromStr(token)); }

// The text before the token loses its last character, as the tools always did;
// tokens stand at the start of a path, where nothing is lost.
CPathEx CSystem::ReplaceSystemPath(int id, CPathEx path) {
    if (id < 0 || id >= kTempFolder) return path;
    const CString token = FolderToken(id);
    const int position = path.Find(token);
    if (position < 0) return path;
    const CString before = position > 0 ? path.Left(position - 1) : CString();
    return CPathEx(before + GetSystemFolder(id) + path.Mid(position + token.GetLength()));
}

CPathEx CSystem::GetAbsolutePath(CPathEx path) {
    for (const int id : kReplacementOrder) path = ReplaceSystemPath(id, path);
    return path;
}

CVNPath CSystem::VNGetSpecialFolderPath(int csidl) {
    char buffer[MAX_PATH];
    return SHGetSpecialFolderPathA(nullptr, buffer, csidl, FALSE) ? CVNPath(buffer) : CVNPath();
}

CString CSystem::GetEnvVarValue(CString name, CString defaultValue) {
    constexpr DWORD kFirstSize = 1024;
    DWORD length = 0;
    const CString value = ReadEnvironmentVariable(name, kFirstSize, length);
    if (length == 0) return defaultValue;
    if (length < kFirstSize) return value;
    const CString whole = ReadEnvironmentVariable(name, length, length);
    return length == 0 ? defaultValue : whole;
}

CPathEx CSystem::GetTempFolderFile(CString prefix, CString extension, CPathEx folder, bool create) {
    if (folder == FolderToken(kTempFolder)) folder = TempFolder();
    CPathEx withSlash = folder;
    withSlash.AddLastSlash();
    if (!VNMakeSureDirectoryPathExists(withSlash)) return CPathEx();
    CPathEx withoutSlash = folder;
    withoutSlash.RemoveLastSlash();
    if (!DoesFileExist(withoutSlash)) return CPathEx();
    if (!create) return FreeTempName(folder, prefix, extension);
    char buffer[MAX_PATH];
    if (GetTempFileNameA(folder, prefix, 0, buffer) == 0) {
        SetLastSystemError();
        return CPathEx();
    }
    return buffer;
}

bool CSystem::VNMakeSureDirectoryPathExists(CPathEx path) {
    CPathEx folder = GetAbsolutePath(path.GetPath(false));
    folder.AddLastSlash();
    ResetLastSystemError();
    // A folder already there costs one look, not a creation of each unit.
    const DWORD attributes = GetFileAttributesA(folder);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
    CStringArray units;
    const int count = folder.GetUnits(units);
    const bool unc = folder.IsUNC();
    const int firstCreated = unc ? 3 : 2;
    CVNPath built = unc ? CVNPath("\\\\") : CVNPath();
    for (int number = 1; number <= count; ++number) {
        built ^= CVNPath(units[number - 1]);
        if (number < firstCreated || CreateDirectoryA(built, nullptr)) continue;
        const DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS) {
            SetLastSystemError(0);
            continue;
        }
        SetLastSystemError(error);
        SetLastSystemErrorPath(built);
        return false;
    }
    return true;
}

bool CSystem::CreateFolder(CPathEx path) {
    CPathEx folder = GetAbsolutePath(path);
    folder.AddLastSlash();
    return VNMakeSureDirectoryPathExists(folder);
}

CPathEx CSystem::GetFullPathNameString(CString name) {
    return AskFolder([&](char* buffer, DWORD size) { return GetFullPathNameA(name, size, buffer, nullptr); });
}

CPathEx CSystem::GetNextAvailableFolderName(CPathEx base, CString separator, int start) {
    CPathEx candidate = start != 0 ? NumberedName(base, separator, start) : base;
    while (DoesFileExist(candidate)) candidate = NumberedName(base, separator, ++start);
    return candidate;
}

CPathEx CSystem::BrowseForFolder(CWnd* owner, CString title, CPathEx start) {
    CPathEx startFolder = start.IsEmpty() ? GetSystemFolder(4) : start;
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = owner != nullptr ? VNOwnerWindow(owner) : nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = title;
    info.lpfn = &BrowseCallbackProc;
    info.lParam = reinterpret_cast<LPARAM>(&startFolder);
    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    if (chosen == nullptr) return CPathEx();
    char path[MAX_PATH] = {};
    SHGetPathFromIDListA(chosen, path);
    CoTaskMemFree(chosen);
    return CPathEx(path);
}

int CSystem::BrowseCallbackProc(HWND window, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED)
        VNSendWindowMessage(window, BFFM_SETSELECTIONA, TRUE,
                            reinterpret_cast<LPARAM>(static_cast<LPCSTR>(*reinterpret_cast<CPathEx*>(data))));
    return 0;
}
