// The drag image of the image lists: a copy of one picture drawn over the
// locked window, with what it covered kept so that hiding puts it back.
#include "platform/ui/ImageList.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Wnd.h"

namespace {

// One drag exists at a time. The picture is owned from BeginDrag to EndDrag, and covered only from
// Show to Hide, while shown is true.
struct Drag {
    HIMAGELIST picture = nullptr;
    POINT hotSpot{};
    HWND lock = nullptr;
    POINT position{};
    bool shown = false;
    HBITMAP covered = nullptr;  // the window's pixels under the picture
    // Kept apart from position, so that the pixels go back to where they were taken.
    POINT coveredAt{};
};

Drag& TheDrag() {
    static Drag drag;
    return drag;
}

SIZE PictureSize(const Drag& drag) {
    int cx = 0;
    int cy = 0;
    ImageList_GetIconSize(drag.picture, &cx, &cy);
    return SIZE{cx, cy};
}

void Show(Drag& drag) {
    // A second Show without a Hide would copy the picture itself into covered and lose the first
    // bitmap.
    if (drag.shown || drag.lock == nullptr || drag.picture == nullptr) return;
    const SIZE size = PictureSize(drag);
    // With position 100,80 and hot spot 10,5 the picture's corner is at 90,75.
    const POINT at{drag.position.x - drag.hotSpot.x, drag.position.y - drag.hotSpot.y};
    // The origin of a window DC is the window's outer corner, frame included, so positions count
    // from there and not from the client area.
    HDC window = GetWindowDC(drag.lock);
    HDC saved = CreateCompatibleDC(window);
    drag.covered = CreateCompatibleBitmap(window, size.cx, size.cy);
    HGDIOBJ previous = SelectObject(saved, drag.covered);
    // Must come before the drawing below, or the copy would hold the picture.
    BitBlt(saved, 0, 0, size.cx, size.cy, window, at.x, at.y, SRCCOPY);
    SelectObject(saved, previous);
    DeleteDC(saved);
    ImageList_Draw(drag.picture, 0, window, at.x, at.y, ILD_TRANSPARENT);
    ReleaseDC(drag.lock, window);
    drag.coveredAt = at;
    drag.shown = true;
}

void Hide(Drag& drag) {
    if (!drag.shown) return;
    drag.shown = false;
    // A window destroyed during the drag has nothing to restore, but the bitmap is still freed
    // below.
    if (IsWindow(drag.lock)) {
        const SIZE size = PictureSize(drag);
        HDC window = GetWindowDC(drag.lock);
        HDC saved = CreateCompatibleDC(window);
        HGDIOBJ previous = SelectObject(saved, drag.covered);
        BitBlt(window, drag.coveredAt.x, drag.coveredAt.y, size.cx, size.cy, saved, 0, 0, SRCCOPY);
        SelectObject(saved, previous);
        DeleteDC(saved);
        ReleaseDC(drag.lock, window);
    }
    DeleteObject(drag.covered);
    drag.covered = nullptr;
}

}  // namespace

BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int dx, int dy) {
    int cx = 0;
    int cy = 0;
    if (index < 0 || index >= ImageList_GetImageCount(list) || !ImageList_GetIconSize(list, &cx, &cy)) return FALSE;
    // Runs after the checks, so a bad index leaves a drag in progress as it was.
    ImageList_EndDrag();
    Drag& drag = TheDrag();
    // A list of its own with one picture, at index 0 where Show draws it; the drag does not depend
    // on the caller's list afterwards.
    drag.picture = ImageList_Create(cx, cy, ILC_MASK | ILC_COLOR32, 1, 0);
    HICON icon = ImageList_GetIcon(list, index, ILD_NORMAL);
    ImageList_ReplaceIcon(drag.picture, -1, icon);
    DestroyIcon(icon);
    drag.hotSpot = POINT{dx, dy};
    return TRUE;
}

BOOL ImageList_DragEnter(HWND lock, int x, int y) {
    Drag& drag = TheDrag();
    if (drag.picture == nullptr) return FALSE;
    // Hide restores into drag.lock, so it has to run before the lock changes.
    Hide(drag);
    drag.lock = lock != nullptr ? lock : GetDesktopWindow();
    drag.position = POINT{x, y};
    Show(drag);
    return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
    Drag& drag = TheDrag();
    if (drag.picture == nullptr) return FALSE;
    // A hidden picture stays hidden and only takes the new position for the next Show.
    const bool wasShown = drag.shown;
    Hide(drag);
    drag.position = POINT{x, y};
    if (wasShown) Show(drag);
    return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show) {
    Drag& drag = TheDrag();
    if (drag.picture == nullptr) return FALSE;
    if (show)
        Show(drag);
    else
        Hide(drag);
    return TRUE;
}

BOOL ImageList_DragLeave(HWND) {
    Drag& drag = TheDrag();
    Hide(drag);
    // The picture is kept, so a later DragEnter can go on with another window; until then Show
    // does nothing.
    drag.lock = nullptr;
    return TRUE;
}

void ImageList_EndDrag() {
    Drag& drag = TheDrag();
    // Needs the picture for its size, so it comes before the list is destroyed.
    Hide(drag);
    if (drag.picture != nullptr) ImageList_Destroy(drag.picture);
    drag = Drag{};
}

HIMAGELIST ImageList_GetDragImage(POINT* position, POINT* hotSpot) {
    const Drag& drag = TheDrag();
    if (position != nullptr) *position = drag.position;
    if (hotSpot != nullptr) *hotSpot = drag.hotSpot;
    // The list still belongs to the drag, and is null when there is none.
    return drag.picture;
}

BOOL CImageList::DragEnter(CWnd* lock, CPoint point) {
    return ImageList_DragEnter(lock != nullptr ? lock->GetSafeHwnd() : nullptr, point.x, point.y);
}

BOOL CImageList::DragLeave(CWnd* lock) { return ImageList_DragLeave(lock != nullptr ? lock->GetSafeHwnd() : nullptr); }
