// Icons and cursors: a monochrome AND mask and a colour XOR picture.
#include "DeviceContext.h"

#include "platform/Errors.h"

namespace {

constexpr int defaultIconSize = 32;

HBITMAP CopyBitmap(HBITMAP handle) {
    Bitmap* source = FindBitmap(handle);
    if (source == nullptr) return nullptr;
    source->LoadBits();
    const HBITMAP copy =
        CreateBitmap(source->width, source->height, 1, source->bitsPerPixel == 1 ? 1 : 32, nullptr);
    Bitmap* target = FindBitmap(copy);
    cairo_t* cairo = cairo_create(target->surface);
    cairo_set_source_surface(cairo, source->surface, 0, 0);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(target->surface);
    return copy;
}

// Transfers one bitmap of the icon, stretched, with rop; the monochrome
// parts turn into black for 0 and white for 1.
void TransferPart(HDC dc, int x, int y, int width, int height, HBITMAP part, int sourceY, int sourceHeight,
                  DWORD rop) {
    const Bitmap* bitmap = FindBitmap(part);
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(memory, part);
    const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF background = SetBkColor(dc, RGB(255, 255, 255));
    StretchBlt(dc, x, y, width, height, memory, 0, sourceY, bitmap->width, sourceHeight, rop);
    SetTextColor(dc, text);
    SetBkColor(dc, background);
    SelectObject(memory, previous);
    DeleteDC(memory);
}

}  // namespace

Icon::~Icon() {
    DeleteObject(mask);
    DeleteObject(color);
}

HICON CreateIconIndirect(PICONINFO info) {
    const Bitmap* mask = info != nullptr ? FindBitmap(info->hbmMask) : nullptr;
    if (mask == nullptr || (info->hbmColor != nullptr && FindBitmap(info->hbmColor) == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto icon = std::make_unique<Icon>();
    icon->isIcon = info->fIcon != FALSE;
    icon->width = mask->width;
    icon->height = info->hbmColor != nullptr ? mask->height : mask->height / 2;
    icon->hotspot = info->fIcon ? POINT{icon->width / 2, icon->height / 2}
                                : POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
    icon->mask = CopyBitmap(info->hbmMask);
    icon->color = info->hbmColor != nullptr ? CopyBitmap(info->hbmColor) : nullptr;
    return reinterpret_cast<HICON>(AddGdiObject(std::move(icon)));
}

BOOL GetIconInfo(HICON handle, PICONINFO info) {
    const Icon* icon = FindIcon(handle);
    if (icon == nullptr || info == nullptr) return FALSE;
    info->fIcon = icon->isIcon;
    info->xHotspot = static_cast<DWORD>(icon->hotspot.x);
    info->yHotspot = static_cast<DWORD>(icon->hotspot.y);
    info->hbmMask = CopyBitmap(icon->mask);
    info->hbmColor = icon->color != nullptr ? CopyBitmap(icon->color) : nullptr;
    return TRUE;
}

BOOL DestroyIcon(HICON handle) {
    Icon* icon = FindIcon(handle);
    if (icon == nullptr) return FALSE;
    RemoveGdiObject(icon);
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

HICON CopyIcon(HICON handle) {
    ICONINFO info;
    if (!GetIconInfo(handle, &info)) return nullptr;
    const HICON copy = CreateIconIndirect(&info);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return copy;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON handle, int width, int height, UINT, HBRUSH background, UINT flags) {
    const Icon* icon = FindIcon(handle);
    if (icon == nullptr || FindDeviceContext(dc) == nullptr) return FALSE;
    const bool defaultSize = (flags & DI_DEFAULTSIZE) != 0;
    if (width == 0) width = defaultSize ? defaultIconSize : icon->width;
    if (height == 0) height = defaultSize ? defaultIconSize : icon->height;
    if (background != nullptr) {
        const RECT area{x, y, x + width, y + height};
        FillRect(dc, &area, background);
    }
    const bool masked = (flags & DI_MASK) != 0;
    const bool image = (flags & DI_IMAGE) != 0;
    if (masked) TransferPart(dc, x, y, width, height, icon->mask, 0, icon->height, SRCAND);
    if (image) {
        const HBITMAP picture = icon->color != nullptr ? icon->color : icon->mask;
        const int top = icon->color != nullptr ? 0 : icon->height;
        TransferPart(dc, x, y, width, height, picture, top, icon->height, masked ? SRCINVERT : SRCCOPY);
    }
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE); }
