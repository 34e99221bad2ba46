// Image lists: pictures of one size, each a colour bitmap and (with ILC_MASK)
// a mask, drawn by index; the framework's CImageList over them; bitmaps with
// their colours mapped; the shell's system image lists.
#pragma once

#include "platform/Object.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Images.h"

class CWnd;

using HIMAGELIST = struct HIMAGELIST__*;

constexpr UINT ILC_MASK = 0x1;
constexpr UINT ILC_COLOR = 0x0;
constexpr UINT ILC_COLOR4 = 0x4;
constexpr UINT ILC_COLOR8 = 0x8;
constexpr UINT ILC_COLOR16 = 0x10;
constexpr UINT ILC_COLOR24 = 0x18;
constexpr UINT ILC_COLOR32 = 0x20;

constexpr UINT ILD_NORMAL = 0x0;
constexpr UINT ILD_TRANSPARENT = 0x1;
constexpr UINT ILD_MASK = 0x10;
constexpr UINT ILD_IMAGE = 0x20;

// Every list is drawn in 32-bit colour whatever ILC_COLOR* asks; initial and
// grow only size the storage. Null for a size below 1.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
// FALSE for a system image list, which is shared and never destroyed.
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// One image per cx columns of the bitmap; the index of the first, or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Pixels of the mask colour become transparent (and black in the image).
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
// index -1 appends; the icon is drawn at the list's size. The index, or -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
// index -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST list, int index);
// A new icon the caller destroys.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
// ILD_NORMAL and ILD_TRANSPARENT draw through the mask (a list without one
// copies the image); ILD_MASK draws the mask alone.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

// Dragging one picture over a window: BeginDrag copies it (hot spot at
// dx, dy from its top-left corner), DragEnter shows it in the locked window at
// a point of the window's rectangle, DragMove follows the pointer, DragLeave
// hides it and unlocks, EndDrag forgets the copy. The picture is drawn over
// what the window painted and that is put back when it is hidden. One drag
// at a time per process.
BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int dx, int dy);
BOOL ImageList_DragEnter(HWND lock, int x, int y);
BOOL ImageList_DragMove(int x, int y);
BOOL ImageList_DragShowNolock(BOOL show);
BOOL ImageList_DragLeave(HWND lock);
void ImageList_EndDrag();
// The list being dragged (owned by the drag), its position and hot spot.
HIMAGELIST ImageList_GetDragImage(POINT* position, POINT* hotSpot);

struct COLORMAP {
    COLORREF from;
    COLORREF to;
};
using LPCOLORMAP = COLORMAP*;
// A copy of the module's bitmap with each listed colour replaced; null when
// the bitmap is missing.
HBITMAP CreateMappedBitmap(HINSTANCE instance, INT_PTR bitmap, UINT flags, LPCOLORMAP colorMap, int mapCount);

// The system image lists of large (32) and small (16) pictures: folder, open
// folder, file, program, document, picture, archive (SHGetFileInfoA answers
// their indexes, ShellInfo.h).
extern "C" HIMAGELIST VNSystemImageList(BOOL small);

class CImageList : public CObject {
public:
    CImageList() = default;
    // Destroys the list it holds.
    ~CImageList() override;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    BOOL DeleteImageList();
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
    int Add(HBITMAP image, HBITMAP mask) { return ImageList_Add(m_hImageList, image, mask); }
    int Add(HBITMAP image, COLORREF mask) { return ImageList_AddMasked(m_hImageList, image, mask); }
    int Replace(int index, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, index, icon); }
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    HICON ExtractIcon(int index) { return ImageList_GetIcon(m_hImageList, index, ILD_NORMAL); }
    BOOL Draw(HDC dc, int index, POINT point, UINT style) {
        return ImageList_Draw(m_hImageList, index, dc, point.x, point.y, style);
    }

    BOOL BeginDrag(int index, CPoint hotSpot) { return ImageList_BeginDrag(m_hImageList, index, hotSpot.x, hotSpot.y); }
    static BOOL DragEnter(CWnd* lock, CPoint point);
    static BOOL DragMove(CPoint point) { return ImageList_DragMove(point.x, point.y); }
    static BOOL DragShowNolock(BOOL show) { return ImageList_DragShowNolock(show); }
    static BOOL DragLeave(CWnd* lock);
    static void EndDrag() { ImageList_EndDrag(); }

    HIMAGELIST m_hImageList = nullptr;
};
