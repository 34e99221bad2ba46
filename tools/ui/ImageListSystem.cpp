#include "tools/ui/ImageListSystem.h"

#include "platform/Files.h"
#include "platform/ShellInfo.h"

namespace {

int SystemIndex(const char* path, UINT flags) {
    SHFILEINFOA info{};
    return SHGetFileInfoA(path, 0, &info, sizeof info, flags) != 0 ? info.iIcon : -1;
}

}  // namespace

CImageListSystem::CImageListSystem(bool large) : m_dwFlags(SHGFI_SYSICONINDEX | (large ? 0 : SHGFI_SMALLICON)) {
    SHFILEINFOA info{};
    Attach(reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoA("folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info, m_dwFlags | SHGFI_USEFILEATTRIBUTES)));
}

CImageListSystem::~CImageListSystem() { Detach(); }

int CImageListSystem::GetIconIndex(ITEMIDLIST* item, UINT flags) {
    return SystemIndex(reinterpret_cast<const char*>(item), flags | m_dwFlags | SHGFI_PIDL);
}

int CImageListSystem::GetIconIndex(const char* path, UINT flags) { return SystemIndex(path, flags | m_dwFlags); }

int CImageListSystem::GetSelectedIconIndex(ITEMIDLIST* item, UINT flags) {
    return GetIconIndex(item, flags | SHGFI_OPENICON);
}

int CImageListSystem::GetSelectedIconIndex(const char* path, UINT flags) {
    return GetIconIndex(path, flags | SHGFI_OPENICON);
}
