#include "tools/System.h"

#include "platform/Locale.h"
#include "platform/OsVersion.h"
#include "platform/ShellInfo.h"
#include "platform/Text.h"
#include "platform/Version.h"
#include "tools/SystemVXD.h"

#include <cstring>

DWORD CSystem::m_dwLastError = 0;
CPathEx CSystem::m_pthLastError;

namespace {

const char* Constant(VNToolsConstant index) { return g_lpszToolsConstants[index]; }

bool IsOneOfExtensions(const CVNPath& path, std::initializer_list<VNToolsConstant> extensions) {
    const CVNPath extension = path.GetExtension();
    for (const VNToolsConstant entry : extensions) {
        if (extension.CompareNoCase(Constant(entry)) == 0) return true;
    }
    return false;
}

int64_t FullSize(const WIN32_FIND_DATA& data) {
    return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

bool IsFolderData(const WIN32_FIND_DATA& data) { return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// The find data of a file; false for a folder or a path that cannot be read.
bool ReadFileData(const CPathEx& path, WIN32_FIND_DATA& data) {
    return CSystem::GetFileInfo(path, &data) && !IsFolderData(data);
}

CString LocaleText(LCTYPE type, int size) {
    CString text;
    GetLocaleInfoA(LOCALE_USER_DEFAULT, type, text.GetBuffer(size), size);
    text.ReleaseBuffer();
    return text;
}

int LocaleNumber(LCTYPE type) { return std::atoi(LocaleText(type, 50)); }

// A whole number in the user's number format, without decimals.
CString FormatWholeNumber(int64_t value) {
    CString digits;
    digits.Format("%I64d", value);  // "%.I64d" would print nothing for 0
    CString decimal = LocaleText(LOCALE_SDECIMAL, 10);
    CString thousand = LocaleText(LOCALE_STHOUSAND, 10);
    const NUMBERFMTA format{0,
                            static_cast<UINT>(LocaleNumber(LOCALE_ILZERO)),
                            static_cast<UINT>(LocaleNumber(LOCALE_SGROUPING)),
                            decimal.GetBuffer(0),
                            thousand.GetBuffer(0),
                            static_cast<UINT>(LocaleNumber(LOCALE_INEGNUMBER))};
    CString number;
    GetNumberFormatA(LOCALE_USER_DEFAULT, 0, digits, &format, number.GetBuffer(MAX_PATH), MAX_PATH);
    number.ReleaseBuffer();
    return number;
}

constexpr int kUnitAutomatic = 1;
constexpr int kUnitBytes = 2;
constexpr int kUnitKilobytes = 3;
constexpr int kUnitMegabytes = 4;

int ResolveSizeUnit(int64_t size) {
    if ((static_cast<uint64_t>(size) >> 32) != 0) return kUnitMegabytes;
    if (size < 1024) return kUnitBytes;
    if (size < 0x100000) return kUnitKilobytes;
    return kUnitMegabytes;
}

// The number shown for a unit; kilobytes and megabytes never show 0 for data
// that fills part of one kilobyte (megabytes only from one kilobyte on).
int64_t SizeInUnit(int64_t size, int unit) {
    const int64_t kilobytes = size / 1024;
    const int64_t megabytes = kilobytes / 1024;
    if (unit == kUnitKilobytes) return kilobytes == 0 && size != 0 ? 1 : kilobytes;
    if (unit == kUnitMegabytes) return megabytes == 0 && kilobytes != 0 ? 1 : megabytes;
    return size;
}

const char* SizeUnitText(int unit) {
    switch (unit) {
        case kUnitBytes: return " Bytes";
        case kUnitKilobytes: return "KB";
        case kUnitMegabytes: return "MB";
        default: return "";
    }
}

CString LocalDateTimeText(const FILETIME& time) {
    FILETIME local;
    SYSTEMTIME parts;
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &parts)) return CString();
    char date[MAX_PATH] = "";
    char clock[MAX_PATH] = "";
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &parts, nullptr, date, MAX_PATH);
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &parts, nullptr, clock, MAX_PATH);
    return CString(date) + " " + clock;
}

// The outermost level of folder that does not exist yet; empty when it exists.
CVNPath FirstMissingLevel(CVNPath folder) {
    CVNPath missing;
    folder.RemoveLastSlash();
    while (!folder.IsEmpty() && !folder.IsRoot() && !CSystem::DoesFileExist(folder)) {
        missing = folder;
        folder = folder.GetPath();
    }
    return missing;
}

// Removes the folder levels from folder up to and including top.
void RemoveFolderLevels(CVNPath folder, const CVNPath& top) {
    if (top.IsEmpty()) return;
    folder.RemoveLastSlash();
    while (folder.GetLength() >= top.GetLength() && RemoveDirectoryA(folder)) folder = folder.GetPath();
}

// The version resource of a file, read by the platform or, for a 9x driver on
// NT, from the driver's own layout; empty when there is none.
std::vector<BYTE> ReadVersionResource(const CPathEx& path, bool asDriver) {
    DWORD handle = 0;
    const DWORD size = asDriver ? CSystemVXD::GetVxdVersionInfoSize(path) : GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) return {};
    std::vector<BYTE> data(size + 1);
    const BOOL read = asDriver ? CSystemVXD::GetVxdVersionInfo(path, size, data.data())
                               : GetFileVersionInfoA(path, handle, size, data.data());
    return read ? data : std::vector<BYTE>();
}

// A block of the resource with at least minimum bytes; null when it is missing.
const BYTE* QueryBlock(const std::vector<BYTE>& data, const char* subBlock, UINT minimum, UINT& length) {
    LPVOID block = nullptr;
    length = 0;
    if (data.empty() || !VerQueryValueA(data.data(), subBlock, &block, &length) || !block || length < minimum) {
        return nullptr;
    }
    return static_cast<const BYTE*>(block);
}

bool ReadSystemVersion(OSVERSIONINFOA& info) {
    std::memset(&info, 0, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(info);
    return GetVersionExA(&info) != FALSE;
}

struct VersionFlag {
    DWORD flag;
    bool known;
};

// 9x: minor 0 (0x10), 10 (0x40), 90 (0x80), others 0x80 unknown. NT: major 3
// (0x1000), 4 (0x10000), 5.0 (0x100000), 5.1 (0x400000), anything newer 0x400000
// unknown.
VersionFlag FlagOfVersion(const OSVERSIONINFOA& info) {
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        switch (info.dwMinorVersion) {
            case 0: return {0x10, true};
            case 10: return {0x40, true};
            case 90: return {0x80, true};
            default: return {0x80, false};
        }
    }
    if (info.dwPlatformId != VER_PLATFORM_WIN32_NT) return {0, false};
    if (info.dwMajorVersion == 3) return {0x1000, true};
    if (info.dwMajorVersion == 4) return {0x10000, true};
    if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0) return {0x100000, true};
    if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1) return {0x400000, true};
    return {0x400000, false};
}

}  // namespace

CSystem::CSystem() = default;
CSystem::CSystem(const CSystem&) {}
CSystem& CSystem::operator=(const CSystem&) { return *this; }
CSystem::~CSystem() = default;

void CSystem::ResetLastSystemError() {
    m_dwLastError = 0;
    m_pthLastError.Empty();
}

DWORD CSystem::GetLastSystemError() { return m_dwLastError; }
CPathEx CSystem::GetLastSystemErrorPath() { return m_pthLastError; }
void CSystem::SetLastSystemError(DWORD code) { m_dwLastError = code; }
void CSystem::SetLastSystemError() { m_dwLastError = GetLastError(); }
void CSystem::SetLastSystemErrorPath(CPathEx path) { m_pthLastError = path; }

bool CSystem::DoesFileExist(CPathEx path) {
    path.RemoveLastSlash(false);
    CVNPath folder = path.GetPath(false);
    if (folder.IsRoot()) folder.AddLastSlash();
    const CVNPath file = path.GetFile(false);
    char found[MAX_PATH];
    return SearchPathA(folder.IsEmpty() ? nullptr : static_cast<LPCSTR>(folder), file, nullptr, MAX_PATH, found,
                       nullptr) != 0;
}

bool CSystem::FindFileInSystemPath(CString name, CPathEx& found) {
    char buffer[MAX_PATH];
    if (SearchPathA(nullptr, name, nullptr, MAX_PATH, buffer, nullptr) == 0) return false;
    found = buffer;
    return true;
}

bool CSystem::GetFileInfo(CPathEx path, WIN32_FIND_DATA* data) {
    std::memset(data, 0, sizeof(*data));
    if (path.IsRoot()) {
        path.AddLastSlash();
        path += "*";
    }
    const HANDLE search = FindFirstFileA(path, data);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

DWORD CSystem::GetFileSize(CPathEx path) { return static_cast<DWORD>(GetFileSizeEx(path) & 0xFFFFFFFF); }

int64_t CSystem::GetFileSizeEx(CPathEx path) {
    WIN32_FIND_DATA data;
    return ReadFileData(path, data) ? FullSize(data) : 0;
}

bool CSystem::GetFileDateTime(CPathEx path, CTime& created, CTime& accessed, CTime& written) {
    WIN32_FIND_DATA data;
    if (!GetFileInfo(path, &data)) return false;
    created = CTime(data.ftCreationTime, -1);
    accessed = CTime(data.ftLastAccessTime, -1);
    written = CTime(data.ftLastWriteTime, -1);
    return true;
}

bool CSystem::IsFileReadOnly(CPathEx path) {
    WIN32_FIND_DATA data;
    return GetFileInfo(path, &data) && (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool CSystem::IsFolder(CPathEx path) {
    WIN32_FIND_DATA data;
    return GetFileInfo(path, &data) && IsFolderData(data);
}

bool CSystem::IsFile(CPathEx path) { return !IsFolder(path); }

bool CSystem::IsFolderWritable(CPathEx folder) {
    if (folder.IsEmpty() || !folder.IsValidPathSyntax() || !folder.IsAbsPath()) return false;
    const CVNPath missing = FirstMissingLevel(folder);
    const CPathEx file =
        GetTempFolderFile(Constant(VNC_EXT_SYS), Constant(VNC_EXT_TMP), folder, true);
    if (!file.IsEmpty()) DeleteFileA(file);
    RemoveFolderLevels(folder, missing);
    return !file.IsEmpty();
}

bool CSystem::IsResourceFile(CPathEx path) { return IsOneOfExtensions(path, {VNC_EXT_DLL, VNC_EXT_EXE, VNC_EXT_OCX}); }

bool CSystem::IsFontFile(CVNPath path) { return IsOneOfExtensions(path, {VNC_EXT_TTF, VNC_EXT_TTC, VNC_EXT_FON}); }

bool CSystem::IsTrueTypeFontFile(CVNPath path) { return IsOneOfExtensions(path, {VNC_EXT_TTF, VNC_EXT_TTC}); }

bool CSystem::Is9xDriverFile(CPathEx path) {
    for (const VNToolsConstant entry : {VNC_EXT_VXD, VNC_EXT_PDR, VNC_EXT_MDP, VNC_EXT_386}) {
        if (path.IsExtension(Constant(entry))) return true;
    }
    return false;
}

bool CSystem::IsValidWebPageFile(CPathEx path) { return DoesFileExist(path); }

bool CSystem::GetFileVersion(CPathEx path, DWORD* ms, DWORD* ls) {
    *ms = 0;
    *ls = 0;
    path = GetAbsolutePath(path);
    return DoesFileExist(path) && ReadFileVersion(path, ms, ls);
}

bool CSystem::ReadFileVersion(const CPathEx& path, DWORD* ms, DWORD* ls) {
    *ms = 0;
    *ls = 0;
    const std::vector<BYTE> data = ReadVersionResource(path, IsWinNT() && Is9xDriverFile(path));
    UINT length = 0;
    const BYTE* fixed = QueryBlock(data, "\\", sizeof(VS_FIXEDFILEINFO), length);
    if (!fixed) return false;
    VS_FIXEDFILEINFO info;
    std::memcpy(&info, fixed, sizeof(info));
    *ms = info.dwFileVersionMS;
    *ls = info.dwFileVersionLS;
    return true;
}

CString CSystem::GetFileVersion(CPathEx path, CString separator) { return GetFileVersionAsString(path, separator); }

CString CSystem::GetFileVersionAsString(CPathEx path, CString separator) {
    DWORD ms = 0;
    DWORD ls = 0;
    CString text;
    if (!GetFileVersion(path, &ms, &ls)) return text;
    const LPCSTR between = separator;
    text.Format("%d%s%d%s%d%s%d", HIWORD(ms), between, LOWORD(ms), between, HIWORD(ls), between, LOWORD(ls));
    return text;
}

bool CSystem::QueryFileLanguages(CPathEx path, std::vector<LONG>& languages) {
    if (path.IsEmpty()) return false;
    const std::vector<BYTE> data = ReadVersionResource(path, false);
    UINT length = 0;
    if (!QueryBlock(data, "\\", 0, length)) return true;
    const BYTE* translations = QueryBlock(data, "\\VarFileInfo\\Translation", 0, length);
    for (UINT offset = 0; translations && offset + sizeof(LONG) <= length; offset += sizeof(LONG)) {
        LONG entry = 0;
        std::memcpy(&entry, translations + offset, sizeof(entry));
        languages.push_back(entry);
    }
    return true;
}

CString CSystem::GetFileSizeExAsString(CPathEx path, int unit, bool withUnit) {
    if (IsFolder(path)) return CString();
    const int64_t size = GetFileSizeEx(path);
    if (unit == kUnitAutomatic) unit = ResolveSizeUnit(size);
    CString text = FormatWholeNumber(SizeInUnit(size, unit));
    if (withUnit) text += SizeUnitText(unit);
    return text;
}

CString CSystem::GetFileLastModifiedAsString(CPathEx path) {
    WIN32_FIND_DATA data;
    return GetFileInfo(path, &data) ? LocalDateTimeText(data.ftLastWriteTime) : CString();
}

CString CSystem::GetFileCreationTimeAsString(CPathEx path) {
    WIN32_FIND_DATA data;
    return GetFileInfo(path, &data) ? LocalDateTimeText(data.ftCreationTime) : CString();
}

CString CSystem::GetFileAttributesAsString(CPathEx path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return CString();
    static const struct {
        DWORD bit;
        char letter;
    } letters[] = {{FILE_ATTRIBUTE_READONLY, 'R'},
                   {FILE_ATTRIBUTE_HIDDEN, 'H'},
                   {FILE_ATTRIBUTE_SYSTEM, 'S'},
                   {FILE_ATTRIBUTE_ARCHIVE, 'A'},
                   {FILE_ATTRIBUTE_COMPRESSED, 'C'}};
    CString text;
    for (const auto& entry : letters) {
        if ((attributes & entry.bit) != 0) text += entry.letter;
    }
    return text;
}

CString CSystem::GetFileTypeAsString(CPathEx path) {
    SHFILEINFOA info;
    std::memset(&info, 0, sizeof(info));
    SHGetFileInfoA(path, 0, &info, sizeof(info), SHGFI_TYPENAME);
    return info.szTypeName;
}

bool CSystem::GetVersion(DWORD& first, DWORD& flag) {
    first = 0;
    OSVERSIONINFOA info;
    if (!ReadSystemVersion(info)) info.dwPlatformId = VER_PLATFORM_WIN32s;
    const VersionFlag version = FlagOfVersion(info);
    flag = version.flag;
    return version.known;
}

bool CSystem::IsWinNT() {
    OSVERSIONINFOA info;
    return ReadSystemVersion(info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}
