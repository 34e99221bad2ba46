#include "tools/ui/ImageListEx.h"

#include "tools/System.h"
#include "tools/ui/Icon.h"

int CImageListEx::m_cx = 16;
int CImageListEx::m_cy = 16;
CDWordArray CImageListEx::m_dwArrayIds;

namespace {

// Stands for a group whose icon cannot be loaded, so that the images after
// it keep their positions.
HICON BlankIcon(int cx, int cy) {
    const HBITMAP mask = CreateBitmap(cx, cy, 1, 1, nullptr);
    const HBITMAP colour = CreateBitmap(cx, cy, 1, 32, nullptr);
    {
        const HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ previous = SelectObject(dc, mask);
        PatBlt(dc, 0, 0, cx, cy, WHITENESS);
        SelectObject(dc, colour);
        PatBlt(dc, 0, 0, cx, cy, BLACKNESS);
        SelectObject(dc, previous);
        DeleteDC(dc);
    }
    ICONINFO info{TRUE, 0, 0, mask, colour};
    const HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

}  // namespace

CImageListEx::CImageListEx() = default;

CImageListEx::~CImageListEx() = default;

BOOL CImageListEx::CreateEx(int initial, int grow, UINT flags, int cx, int cy) {
    return Create(cx, cy, flags, initial, grow);
}

// An icon file holds one icon: image 0, at the size asked for or else its own.
BOOL CImageListEx::CreateFromIconFile(CVNPath file, UINT flags, int cx, int cy) {
    CIcon icon;
    const HICON loaded = icon.Load(CPathEx(file), cx, cy);
    if (loaded == nullptr || !CreateEx(1, 1, flags, cx, cy)) {
        if (loaded != nullptr) DestroyIcon(loaded);
        return FALSE;
    }
    m_cx = cx;
    m_cy = cy;
    m_dwArrayIds.RemoveAll();
    m_dwArrayIds.Add(0);
    ImageList_ReplaceIcon(m_hImageList, -1, loaded);
    DestroyIcon(loaded);
    return TRUE;
}

BOOL CImageListEx::CreateEx(CVNPath file, UINT flags, int cx, int cy) {
    if (file.IsExtension("ico")) return CreateFromIconFile(file, flags, cx, cy);
    const int count = CSystem::DoesFileExist(CPathEx(file)) ? CIcon::GetIconCount(file) : -1;
    if (count < 0 || !CreateEx(count, 1, flags, cx, cy)) return FALSE;
    HMODULE module = CIcon::OpenImageFile(file);
    if (module == nullptr) return FALSE;
    m_cx = cx;
    m_cy = cy;
    m_dwArrayIds.RemoveAll();
    EnumResourceNamesA(module, RT_GROUP_ICON, EnumProc, 0);
    for (int index = 0; index < m_dwArrayIds.GetSize(); ++index) {
        CIcon icon;
        const int id = static_cast<int>(m_dwArrayIds[index]);
        HICON loaded = id != 0 ? icon.Load(module, id, m_cx, m_cy) : nullptr;
        if (loaded == nullptr) loaded = BlankIcon(m_cx, m_cy);
        ImageList_ReplaceIcon(m_hImageList, -1, loaded);
        DestroyIcon(loaded);
    }
    FreeLibrary(module);
    return TRUE;
}

int CImageListEx::GetImageIndex(int logical) {
    const auto found = m_mapIndexes.find(logical);
    return found != m_mapIndexes.end() ? found->second : -1;
}

void CImageListEx::SetImageIndex(int logical, int image) { m_mapIndexes.emplace(logical, image); }

// A group named by a text has no id to load it by: it stands as 0 (a blank
// image), so that positions stay those of the file.
BOOL CImageListEx::EnumProc(HMODULE, LPCSTR, LPSTR name, LONG_PTR) {
    m_dwArrayIds.Add(IS_INTRESOURCE(name) ? static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(name)) : 0);
    return TRUE;
}
