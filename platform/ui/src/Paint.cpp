// The paint cycle and the surfaces windows draw into.
#include "DisplayBackend.h"
#include "SurfaceDC.h"
#include "WindowManager.h"

#include "platform/ui/Display.h"
#include "platform/ui/Gdi.h"

#include "platform/Errors.h"

#include <algorithm>

namespace {

RECT ClientBounds(const WindowObject& window) { return RECT{0, 0, Width(window.client), Height(window.client)}; }

}  // namespace

void AddToUpdate(WindowObject& window, const RECT& area, bool erase) {
    const RECT part = Intersect(area, ClientBounds(window));
    if (Empty(part))
        return;
    window.update = Union(window.update, part);
    window.erase = window.erase || erase;
    if (ThreadQueue* queue = ExistingQueue(window.thread))
        Wake(*queue);
    for (HWND child : window.children) {
        WindowObject& object = *FindWindowObject(child);
        if ((object.style & WS_VISIBLE) == 0)
            continue;
        AddToUpdate(object, Offset(part, -object.client.left, -object.client.top), erase);
        // The parent paints over the child's frame too.
        if (!Empty(Intersect(part, object.rect)))
            MarkFrameChanged(object);
    }
}

namespace {

// A device context drawing from a screen origin, inside a screen rectangle
// and the client areas of the window's parents.
HDC ScreenDC(const WindowObject& window, POINT origin, RECT clip) {
    const WindowObject& topLevel = *FindWindowObject(TopLevelOf(window.handle));
    for (const WindowObject* parent = FindWindowObject(window.parent); parent != nullptr;
         parent = FindWindowObject(parent->parent))
        clip = Intersect(clip, ScreenClientRect(*parent));
    return CreateSurfaceDC(topLevel.surface, POINT{origin.x - topLevel.rect.left, origin.y - topLevel.rect.top},
                           Offset(clip, -topLevel.rect.left, -topLevel.rect.top));
}

// A device context of the window's client area, drawing only inside area (client coordinates).
HDC ClientDC(const WindowObject& window, const RECT& area) {
    const POINT origin = ClientOrigin(window);
    return ScreenDC(window, origin, Offset(Intersect(area, ClientBounds(window)), origin.x, origin.y));
}

bool NeedsPaint(const WindowObject& window) {
    return (!Empty(window.update) || window.frameDirty) && Visible(window);
}

// What is drawn shows on the display.
void Present(HWND window) {
    Guard guard = LockManager();
    if (WindowObject* topLevel = FindWindowObject(TopLevelOf(window)))
        DisplayPresent(*topLevel);
}

cairo_surface_t* ScratchSurface() {
    static cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    return scratch;
}

}  // namespace

void SizeSurface(WindowObject& window) {
    if (window.parent != nullptr) {
        FreeSurface(window);
        return;
    }
    const int width = std::max(Width(window.rect), 1);
    const int height = std::max(Height(window.rect), 1);
    if (window.surface != nullptr && cairo_image_surface_get_width(window.surface) == width &&
        cairo_image_surface_get_height(window.surface) == height)
        return;
    // A new picture for the same display window: the manager keeps managing it.
    if (window.surface != nullptr)
        cairo_surface_destroy(window.surface);
    window.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

void FreeSurface(WindowObject& window) {
    if (window.surface == nullptr)
        return;
    DisplayWindowGone(window);
    cairo_surface_destroy(window.surface);
    window.surface = nullptr;
}

void InvalidateArea(HWND window, const RECT* rect, bool erase) {
    Guard guard = LockManager();
    WindowObject* object = FindWindowObject(window);
    if (object != nullptr)
        AddToUpdate(*object, rect == nullptr ? ClientBounds(*object) : *rect, erase);
}

HWND WindowNeedingPaint(DWORD thread, HWND filter) {
    for (HWND window : WindowsOfThread(thread)) {
        if (NeedsPaint(*FindWindowObject(window)) && MatchesFilter(window, WM_PAINT, filter, 0, 0))
            return window;
    }
    return nullptr;
}

LRESULT EraseBackground(HWND window, HDC dc) {
    HBRUSH background = reinterpret_cast<HBRUSH>(GetClassLongPtrA(window, GCLP_HBRBACKGROUND));
    RECT client{};
    if (background == nullptr || !GetClientRect(window, &client))
        return 0;
    FillRect(dc, &client, background);
    return 1;
}

BOOL InvalidateRect(HWND window, LPCRECT rect, BOOL erase) {
    if (window == nullptr)
        return TRUE;
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    InvalidateArea(window, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND window, LPCRECT rect) {
    Guard guard = LockManager();
    WindowObject* object = WindowOrError(window);
    if (object == nullptr)
        return FALSE;
    // The update region stays one rectangle: validating cuts it only where
    // the cut leaves a rectangle.
    const RECT cut = rect == nullptr ? ClientBounds(*object) : Intersect(*rect, object->update);
    RECT& update = object->update;
    if (cut.left <= update.left && cut.right >= update.right) {
        if (cut.top <= update.top)
            update.top = std::max(update.top, cut.bottom);
        else if (cut.bottom >= update.bottom)
            update.bottom = std::min(update.bottom, cut.top);
    } else if (cut.top <= update.top && cut.bottom >= update.bottom) {
        if (cut.left <= update.left)
            update.left = std::max(update.left, cut.right);
        else if (cut.right >= update.right)
            update.right = std::min(update.right, cut.left);
    }
    if (Empty(update)) {
        update = RECT{};
        object->erase = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
    RECT update{};
    bool pending = false;
    {
        Guard guard = LockManager();
        const WindowObject* object = WindowOrError(window);
        if (object == nullptr)
            return FALSE;
        update = object->update;
        pending = object->erase;
    }
    if (rect != nullptr)
        *rect = update;
    if (erase && pending && !Empty(update)) {
        HDC dc = GetDC(window);
        Deliver(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(window, dc);
        Guard guard = LockManager();
        if (WindowObject* object = FindWindowObject(window))
            object->erase = false;
    }
    return !Empty(update);
}

BOOL UpdateWindow(HWND window) {
    std::vector<HWND> pending;
    {
        Guard guard = LockManager();
        const WindowObject* object = WindowOrError(window);
        if (object == nullptr)
            return FALSE;
        for (HWND candidate : WindowsOfThread(object->thread))
            if (InTree(window, candidate))
                pending.push_back(candidate);
    }
    for (HWND candidate : pending) {
        bool needed = false;
        {
            Guard guard = LockManager();
            const WindowObject* object = FindWindowObject(candidate);
            needed = object != nullptr && NeedsPaint(*object);
        }
        if (!needed)
            continue;
        PaintFrameIfChanged(candidate);
        Deliver(candidate, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL RedrawWindow(HWND window, LPCRECT rect, HRGN, UINT flags) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if ((flags & RDW_INVALIDATE) != 0)
        InvalidateArea(window, rect, (flags & RDW_ERASE) != 0);
    if ((flags & RDW_VALIDATE) != 0)
        ValidateRect(window, rect);
    if ((flags & (RDW_UPDATENOW | RDW_ERASENOW)) != 0)
        UpdateWindow(window);
    return TRUE;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    if (paint == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HDC dc = nullptr;
    bool erase = false;
    {
        Guard guard = LockManager();
        WindowObject* object = WindowOrError(window);
        if (object == nullptr)
            return nullptr;
        *paint = PAINTSTRUCT{};
        paint->rcPaint = object->update;
        erase = object->erase;
        object->update = RECT{};
        object->erase = false;
        dc = ClientDC(*object, paint->rcPaint);
    }
    paint->hdc = dc;
    paint->fErase = erase ? Deliver(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0 : FALSE;
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint != nullptr && paint->hdc != nullptr)
        DeleteSurfaceDC(paint->hdc);
    Present(window);
    return TRUE;
}

void MarkFrameChanged(WindowObject& window) {
    if (!HasFrame(window))
        return;
    window.frameDirty = true;
    if (ThreadQueue* queue = ExistingQueue(window.thread))
        Wake(*queue);
}

void PaintFrameIfChanged(HWND window) {
    {
        Guard guard = LockManager();
        WindowObject* object = FindWindowObject(window);
        if (object == nullptr || !object->frameDirty)
            return;
        object->frameDirty = false;
    }
    Deliver(window, WM_NCPAINT, 1, 0);
}

HDC GetWindowDC(HWND window) {
    Guard guard = LockManager();
    const WindowObject* object = WindowOrError(window);
    if (object == nullptr)
        return nullptr;
    const RECT rect = ScreenWindowRect(*object);
    return ScreenDC(*object, POINT{rect.left, rect.top}, rect);
}

HDC GetDC(HWND window) {
    if (window == nullptr)
        return CreateSurfaceDC(ScratchSurface(), POINT{0, 0}, RECT{0, 0, 1, 1});
    Guard guard = LockManager();
    const WindowObject* object = WindowOrError(window);
    if (object == nullptr)
        return nullptr;
    return ClientDC(*object, ClientBounds(*object));
}

int ReleaseDC(HWND window, HDC dc) {
    if (dc == nullptr)
        return 0;
    DeleteSurfaceDC(dc);
    if (window != nullptr)
        Present(window);
    return 1;
}

cairo_surface_t* GetWindowSurface(HWND window) {
    Guard guard = LockManager();
    const WindowObject* topLevel = FindWindowObject(TopLevelOf(window));
    return topLevel == nullptr ? nullptr : topLevel->surface;
}
