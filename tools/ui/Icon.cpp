#include "tools/ui/Icon.h"

#include "platform/FileBytes.h"
#include "platform/ResourceChain.h"
#include "platform/ResourceUpdate.h"
#include "tools/System.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

int CIcon::m_iIndexCurrent = 0;
int CIcon::m_iCount = 0;
int CIcon::m_iIndexFind = -1;
int CIcon::m_iIdFound = -1;

namespace {

constexpr size_t DIRECTORY_HEADER = 6;
constexpr size_t GROUP_ENTRY = 14;
constexpr size_t FILE_ENTRY = 16;
constexpr size_t ENTRY_FACTS = 12;  // width .. byte size, shared by both forms
constexpr WORD NEUTRAL = 0;

// One picture of an icon: its directory facts and its bytes.
struct IconImage {
    BYTE facts[ENTRY_FACTS];
    std::vector<BYTE> data;
};

struct IconDirectory {
    WORD reserved = 0;
    WORD type = 1;
    std::vector<IconImage> images;
};

// The image ids a group's directory lists; false when its count runs past it.
bool ReadGroupIds(const BYTE* group, size_t size, std::vector<WORD>& ids) {
    if (group == nullptr || size < DIRECTORY_HEADER) return false;
    const size_t count = LoadLe16(group + 4);
    if (count * GROUP_ENTRY > size - DIRECTORY_HEADER) return false;
    for (size_t index = 0; index < count; ++index)
        ids.push_back(LoadLe16(group + DIRECTORY_HEADER + index * GROUP_ENTRY + ENTRY_FACTS));
    return true;
}

const BYTE* FindData(HMODULE module, LPCSTR name, LPCSTR type, DWORD& size) {
    HRSRC resource = FindResourceA(module, name, type);
    if (resource == nullptr) return nullptr;
    size = SizeofResource(module, resource);
    return static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
}

BOOL CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
    reinterpret_cast<std::vector<LPCSTR>*>(param)->push_back(name);
    return TRUE;
}

// The image ids of the target's other icon groups (never reused) and of the
// group being replaced (dropped unless reused).
bool ReadTargetIds(HMODULE module, int targetId, std::set<WORD>& others, std::set<WORD>& replaced) {
    std::vector<LPCSTR> names;
    EnumResourceNamesA(module, RT_GROUP_ICON, CollectName, reinterpret_cast<LONG_PTR>(&names));
    for (LPCSTR name : names) {
        DWORD size = 0;
        const BYTE* group = FindData(module, name, RT_GROUP_ICON, size);
        std::vector<WORD> ids;
        ReadGroupIds(group, size, ids);
        std::set<WORD>& into = name == MAKEINTRESOURCEA(targetId) ? replaced : others;
        into.insert(ids.begin(), ids.end());
    }
    return true;
}

bool ReadGroupOfImage(HMODULE module, int id, IconDirectory& directory) {
    DWORD size = 0;
    const BYTE* group = FindData(module, MAKEINTRESOURCEA(id), RT_GROUP_ICON, size);
    std::vector<WORD> ids;
    if (!ReadGroupIds(group, size, ids)) return false;
    directory.reserved = LoadLe16(group);
    directory.type = LoadLe16(group + 2);
    for (size_t index = 0; index < ids.size(); ++index) {
        DWORD imageSize = 0;
        const BYTE* image = FindData(module, MAKEINTRESOURCEA(ids[index]), RT_ICON, imageSize);
        if (image == nullptr) return false;
        IconImage& entry = directory.images.emplace_back();
        std::memcpy(entry.facts, group + DIRECTORY_HEADER + index * GROUP_ENTRY, ENTRY_FACTS);
        entry.data.assign(image, image + imageSize);
    }
    return true;
}

// Every count, offset and size of the file is checked against its length.
bool ReadIconFile(const CVNPath& path, IconDirectory& directory) {
    FileBytes file;
    BYTE header[DIRECTORY_HEADER];
    if (!file.Open(path) || !file.Read(0, header, sizeof header)) return false;
    directory.reserved = LoadLe16(header);
    directory.type = LoadLe16(header + 2);
    const size_t count = LoadLe16(header + 4);
    for (size_t index = 0; index < count; ++index) {
        BYTE entry[FILE_ENTRY];
        if (!file.Read(DIRECTORY_HEADER + index * FILE_ENTRY, entry, sizeof entry)) return false;
        const uint32_t size = LoadLe32(entry + 8);
        IconImage& image = directory.images.emplace_back();
        std::memcpy(image.facts, entry, ENTRY_FACTS);
        if (size > file.Size()) return false;
        image.data.resize(size);
        if (!file.Read(LoadLe32(entry + 12), image.data.data(), size)) return false;
    }
    return true;
}

void Store16(std::vector<BYTE>& bytes, size_t offset, uint32_t value) {
    bytes[offset] = static_cast<BYTE>(value);
    bytes[offset + 1] = static_cast<BYTE>(value >> 8);
}

// The free image ids 1, 2, ... that the target's other groups do not use.
std::vector<WORD> FreeIds(const std::set<WORD>& used, size_t count) {
    std::vector<WORD> ids;
    for (uint32_t id = 1; ids.size() < count && id <= 0xFFFF; ++id)
        if (!used.count(static_cast<WORD>(id))) ids.push_back(static_cast<WORD>(id));
    return ids;
}

bool UpdateGroup(HANDLE update, int targetId, const IconDirectory& directory, const std::vector<WORD>& ids) {
    std::vector<BYTE> group(DIRECTORY_HEADER + directory.images.size() * GROUP_ENTRY);
    Store16(group, 0, directory.reserved);
    Store16(group, 2, directory.type);
    Store16(group, 4, static_cast<uint32_t>(directory.images.size()));
    for (size_t index = 0; index < directory.images.size(); ++index) {
        const size_t entry = DIRECTORY_HEADER + index * GROUP_ENTRY;
        std::memcpy(group.data() + entry, directory.images[index].facts, ENTRY_FACTS);
        Store16(group, entry + ENTRY_FACTS, ids[index]);
    }
    if (!UpdateResourceA(update, RT_GROUP_ICON, MAKEINTRESOURCEA(targetId), NEUTRAL, group.data(),
                         static_cast<DWORD>(group.size())))
        return false;
    for (size_t index = 0; index < directory.images.size(); ++index) {
        const std::vector<BYTE>& data = directory.images[index].data;
        if (!UpdateResourceA(update, RT_ICON, MAKEINTRESOURCEA(ids[index]), NEUTRAL, const_cast<BYTE*>(data.data()),
                             static_cast<DWORD>(data.size())))
            return false;
    }
    return true;
}

// Writes the directory as the target's group targetId, its images under ids
// no other group of the target uses; the group's old images that nothing
// uses any more go. All in one update, discarded on any failure.
bool WriteIconGroup(const CVNPath& target, int targetId, const IconDirectory& directory) {
    if (targetId <= 0 || targetId > 0xFFFF || directory.images.size() > 0xFFFF) return false;
    std::set<WORD> others;
    std::set<WORD> replaced;
    HMODULE module = CIcon::OpenImageFile(target);
    if (module == nullptr) return false;
    ReadTargetIds(module, targetId, others, replaced);
    FreeLibrary(module);
    const std::vector<WORD> ids = FreeIds(others, directory.images.size());
    HANDLE update = BeginUpdateResourceA(target, FALSE);
    if (update == nullptr) return false;
    bool written = ids.size() == directory.images.size() && UpdateGroup(update, targetId, directory, ids);
    for (WORD old : replaced)
        if (written && std::find(ids.begin(), ids.end(), old) == ids.end() && !others.count(old))
            written = UpdateResourceA(update, RT_ICON, MAKEINTRESOURCEA(old), NEUTRAL, nullptr, 0);
    if (!written) {
        EndUpdateResourceA(update, TRUE);
        return false;
    }
    return EndUpdateResourceA(update, FALSE) != FALSE;
}

// The file part: the text before the first comma. The number part: the text
// after the last comma; a string without one names position 0.
void SplitIconString(const CString& text, CString& file, CString& number) {
    const int first = text.Find(',');
    file = first < 0 ? text : text.Left(first);
    number = first < 0 ? CString("0") : text.Mid(text.ReverseFind(',') + 1);
}

int IdOfNumber(const CString& number) { return atoi(static_cast<LPCSTR>(number.Mid(number.ReverseFind('-') + 1))); }

bool IsIconFileName(const CVNPath& file) { return file.IsExtension(g_lpszToolsConstants[VNC_EXT_ICO]); }

}  // namespace

CIcon::CIcon() : m_hIcon(nullptr) {}

CIcon::CIcon(int id, int cx, int cy) : m_hIcon(nullptr) { Load(id, cx, cy); }

CIcon::CIcon(CPathEx iconString, int cx, int cy) : m_hIcon(nullptr) { Load(iconString, cx, cy); }

HICON CIcon::Load(int id, int cx, int cy) {
    return Load(AfxFindResourceHandle(MAKEINTRESOURCEA(id), RT_GROUP_ICON), id, cx, cy);
}

HICON CIcon::Load(HINSTANCE module, int id, int cx, int cy) {
    HANDLE icon = LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR);
    if (icon == nullptr) icon = LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, 0);
    m_hIcon = static_cast<HICON>(icon);
    return m_hIcon;
}

HICON CIcon::Load(CPathEx iconString, int cx, int cy) {
    if (iconString.IsEmpty()) return nullptr;
    CString file;
    CString number;
    SplitIconString(iconString, file, number);
    if (!CSystem::DoesFileExist(CPathEx(file))) return nullptr;
    if (IsIconFileName(CVNPath(file))) {
        HANDLE icon = LoadImageA(nullptr, file, IMAGE_ICON, cx, cy, LR_LOADFROMFILE);
        if (icon == nullptr) icon = LoadImageA(nullptr, file, IMAGE_ICON, 0, 0, LR_LOADFROMFILE);
        m_hIcon = static_cast<HICON>(icon);
        return m_hIcon;
    }
    if (number.Left(1) == "-") return LoadById(CPathEx(file), IdOfNumber(number), cx, cy);
    return LoadByIndex(CPathEx(file), atoi(static_cast<LPCSTR>(number)), cx, cy);
}

HICON CIcon::LoadById(CPathEx file, int id, int cx, int cy) {
    if (file.IsEmpty() || id == -1 || !CSystem::DoesFileExist(file)) return nullptr;
    HMODULE module = OpenImageFile(file);
    if (module == nullptr) return nullptr;
    HICON icon = Load(module, id, cx, cy);
    FreeLibrary(module);
    return icon;
}

HICON CIcon::LoadByIndex(CPathEx file, int index, int cx, int cy) {
    return LoadById(file, FindIconByIndex(file, index), cx, cy);
}

HMODULE CIcon::OpenImageFile(CVNPath file) {
    FileBytes bytes;
    BYTE magic[2];
    if (!bytes.Open(file) || !bytes.Read(0, magic, sizeof magic) || magic[0] != 'M' || magic[1] != 'Z') {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    return LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

bool CIcon::EnumIcons(CVNPath file) {
    if (!CSystem::DoesFileExist(CPathEx(file))) return false;
    HMODULE module = OpenImageFile(file);
    if (module == nullptr) return false;
    EnumResourceNamesA(module, RT_GROUP_ICON, EnumProc, 0);
    FreeLibrary(module);
    return true;
}

BOOL CIcon::EnumProc(HMODULE, LPCSTR, LPSTR name, LONG_PTR) {
    if (m_iIndexCurrent++ == m_iIndexFind) {
        m_iIdFound = IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<ULONG_PTR>(name)) : -1;
        return FALSE;
    }
    ++m_iCount;
    return TRUE;
}

int CIcon::FindIconByIndex(CPathEx file, int index) {
    m_iIndexCurrent = 0;
    m_iCount = 0;
    m_iIndexFind = index;
    m_iIdFound = -1;
    return EnumIcons(file) ? m_iIdFound : -1;
}

int CIcon::GetIconCount(CVNPath file) {
    m_iIndexCurrent = 0;
    m_iCount = 0;
    m_iIndexFind = -1;
    m_iIdFound = -1;
    return EnumIcons(file) ? m_iCount : -1;
}

bool CIcon::ParseIconString(CVNPath iconString, CVNPath& file, int& number, bool& isIconFile, bool& isIndex) {
    if (iconString.IsEmpty()) return false;
    CString filePart;
    CString numberPart;
    SplitIconString(iconString, filePart, numberPart);
    file = CVNPath(filePart);
    isIconFile = IsIconFileName(file);
    if (isIconFile) return true;
    CStringEx programs = CStringEx(g_lpszToolsConstants[VNC_EXT_EXE]) + ";" + g_lpszToolsConstants[VNC_EXT_DLL];
    if (!file.IsExtension(programs)) return false;
    isIndex = numberPart.Left(1) != "-";
    number = numberPart.IsEmpty() ? -1 : isIndex ? atoi(static_cast<LPCSTR>(numberPart)) : IdOfNumber(numberPart);
    return true;
}

bool CIcon::ReplaceIconInImage(CVNPath target, CVNPath source) {
    CVNPath targetFile;
    CVNPath sourceFile;
    int targetNumber = -1;
    int sourceNumber = -1;
    bool targetIsIco = false;
    bool sourceIsIco = false;
    bool targetIsIndex = false;
    bool sourceIsIndex = false;
    if (!ParseIconString(target, targetFile, targetNumber, targetIsIco, targetIsIndex) ||
        !ParseIconString(source, sourceFile, sourceNumber, sourceIsIco, sourceIsIndex) || targetIsIco ||
        !CSystem::DoesFileExist(CPathEx(targetFile)) || !CSystem::DoesFileExist(CPathEx(sourceFile)))
        return false;
    const int targetId = targetIsIndex ? FindIconByIndex(CPathEx(targetFile), targetNumber) : targetNumber;
    if (sourceIsIco) return ReplaceIconInImageFromIcoFile(targetFile, targetId, sourceFile);
    const int sourceId = sourceIsIndex ? FindIconByIndex(CPathEx(sourceFile), sourceNumber) : sourceNumber;
    return ReplaceIconInImageFromImage(targetFile, targetId, sourceFile, sourceId);
}

bool CIcon::ReplaceIconInImageFromImage(CVNPath target, int targetId, CVNPath source, int sourceId) {
    if (sourceId <= 0 || sourceId > 0xFFFF) return false;
    HMODULE module = OpenImageFile(source);
    if (module == nullptr) return false;
    IconDirectory directory;
    const bool read = ReadGroupOfImage(module, sourceId, directory);
    FreeLibrary(module);
    return read && WriteIconGroup(target, targetId, directory);
}

bool CIcon::ReplaceIconInImageFromIcoFile(CVNPath target, int targetId, CVNPath icoFile) {
    IconDirectory directory;
    return ReadIconFile(icoFile, directory) && WriteIconGroup(target, targetId, directory);
}
