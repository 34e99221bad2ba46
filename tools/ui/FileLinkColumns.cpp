#include "tools/ui/FileLinkColumns.h"

#include "tools/System.h"

#include "platform/Files.h"
#include "platform/Time.h"

#include <cstdint>

namespace {

constexpr UINT IDS_FILE_NOT_FOUND = 28012;
constexpr std::array<UINT, CFileLinkColumns::KindCount> headerIds = {28007, 28008, 28009, 28010, 28014, 28013, 28011};

CString ResourceString(UINT id) {
    CString text;
    LoadResourceString(id, text);
    return text;
}

int Sign(int64_t value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

int Directed(int order, bool reverse) { return reverse ? -order : order; }

}  // namespace

CFileLinkColumns::CFileLinkColumns(DWORD columns) : m_dwColumns(columns) { m_indexes.fill(-1); }

std::vector<UINT> CFileLinkColumns::AssignIndexes(int& next) {
    std::vector<UINT> headers;
    for (int kind = Name; kind < KindCount; ++kind) {
        if ((m_dwColumns & (1u << kind)) == 0) continue;
        m_indexes[kind] = next++;
        headers.push_back(headerIds[kind]);
    }
    return headers;
}

CFileLinkColumns::Kind CFileLinkColumns::KindAt(int column) const {
    for (int kind = Name; kind < KindCount; ++kind)
        if (column != -1 && m_indexes[kind] == column) return static_cast<Kind>(kind);
    return KindCount;
}

CString CFileLinkColumns::FilePart(const CPathEx& path) { return path.GetFile(0); }

CString CFileLinkColumns::FolderPart(const CPathEx& path) { return path.GetPath(0); }

CString CFileLinkColumns::CellText(Kind kind, const CPathEx& path) {
    if (kind == Name) return FilePart(path);
    if (!CSystem::DoesFileExist(path)) return kind == Type ? ResourceString(IDS_FILE_NOT_FOUND) : CString();
    switch (kind) {
        case Size: return CSystem::GetFileSizeExAsString(path, 3, true);
        case Type: return CSystem::GetFileTypeAsString(path);
        case Modified: return CSystem::GetFileLastModifiedAsString(path);
        case Attributes: return CSystem::GetFileAttributesAsString(path);
        case Version: return CSystem::GetFileVersion(path, ".");
        case LinkTo: return NativeFormOf(FolderPart(path)).c_str();
        default: return CString();
    }
}

int CFileLinkColumns::CompareExistence(const CPathEx& first, const CPathEx& second) {
    return Sign(int{CSystem::DoesFileExist(first)} - int{CSystem::DoesFileExist(second)});
}

// Full sizes: files past 4 GB order by what they hold, not its low half.
int CFileLinkColumns::CompareSizes(const CPathEx& first, const CPathEx& second, bool reverse) {
    return Directed(Sign(CSystem::GetFileSizeEx(first) - CSystem::GetFileSizeEx(second)), reverse);
}

int CFileLinkColumns::CompareModified(const CPathEx& first, const CPathEx& second, bool reverse) {
    WIN32_FIND_DATA firstData = {};
    WIN32_FIND_DATA secondData = {};
    CSystem::GetFileInfo(first, &firstData);
    CSystem::GetFileInfo(second, &secondData);
    return Directed(CompareFileTime(&firstData.ftLastWriteTime, &secondData.ftLastWriteTime), reverse);
}

int CFileLinkColumns::Compare(Kind kind, const CPathEx& first, const CPathEx& second, bool reverse) {
    const int existence = CompareExistence(first, second);
    if (existence != 0 || !CSystem::DoesFileExist(first)) return existence;
    if (kind == Name) {
        const int folders = Sign(int{CSystem::IsFolder(second)} - int{CSystem::IsFolder(first)});
        if (folders != 0) return Directed(folders, reverse);
    }
    if (kind == Size) return CompareSizes(first, second, reverse);
    if (kind == Modified) return CompareModified(first, second, reverse);
    return Directed(Sign(CellText(kind, first).CompareNoCase(CellText(kind, second))), reverse);
}
