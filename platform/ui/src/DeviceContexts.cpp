// Device contexts: their table, state, saved states, selected objects and the
// pixel access every drawing call goes through.
#include "DeviceContext.h"
#include "SurfaceDC.h"

#include "platform/Errors.h"

#include <mutex>
#include <unordered_set>

namespace {

class DeviceContextTable {
public:
    // Never destroyed: a thread still ending while the process exits lets go
    // of its contexts here.
    static DeviceContextTable& Instance() {
        static DeviceContextTable* const table = new DeviceContextTable;
        return *table;
    }
    void Add(DeviceContext* context) {
        std::lock_guard<std::mutex> guard(lock_);
        contexts_.insert(context);
    }
    bool Has(DeviceContext* context) {
        std::lock_guard<std::mutex> guard(lock_);
        return contexts_.count(context) != 0;
    }
    void Remove(DeviceContext* context) {
        std::lock_guard<std::mutex> guard(lock_);
        contexts_.erase(context);
    }

private:
    std::mutex lock_;
    std::unordered_set<DeviceContext*> contexts_;
};

// The one-pixel monochrome bitmap a new memory context holds.
HBITMAP DefaultBitmap() {
    static const HBITMAP bitmap = [] {
        const HBITMAP made = CreateBitmap(1, 1, 1, 1, nullptr);
        FindBitmap(made)->stock = true;
        return made;
    }();
    return bitmap;
}

template <class Visit>
void ForEachSelected(const DeviceContextState& state, Visit visit) {
    for (HGDIOBJ handle : {static_cast<HGDIOBJ>(state.pen), static_cast<HGDIOBJ>(state.brush),
                           static_cast<HGDIOBJ>(state.font), static_cast<HGDIOBJ>(state.bitmap)})
        if (GdiObject* object = FindGdiObject(handle)) visit(*object);
}

void Retain(const DeviceContextState& state) {
    ForEachSelected(state, [](GdiObject& object) { ++object.selections; });
}

void Release(const DeviceContextState& state) {
    ForEachSelected(state, [](GdiObject& object) { --object.selections; });
}

RECT SurfaceBounds(cairo_surface_t* surface) {
    return {0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
}

void UseBitmap(DeviceContext& context, Bitmap& bitmap) {
    cairo_surface_reference(bitmap.surface);
    cairo_surface_destroy(context.surface);
    context.surface = bitmap.surface;
    context.area = SurfaceBounds(bitmap.surface);
    context.ResetClip();
}

HGDIOBJ SelectBitmap(DeviceContext& context, HBITMAP handle, Bitmap& bitmap) {
    if (!context.memory || (bitmap.selections > 0 && !bitmap.stock)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const HBITMAP previous = context.state.bitmap;
    if (GdiObject* old = FindGdiObject(previous)) --old->selections;
    ++bitmap.selections;
    context.state.bitmap = handle;
    UseBitmap(context, bitmap);
    return previous;
}

template <class Handle>
HGDIOBJ Replace(Handle& slot, HGDIOBJ handle, GdiObject& object) {
    const Handle previous = slot;
    if (GdiObject* old = FindGdiObject(previous)) --old->selections;
    ++object.selections;
    slot = static_cast<Handle>(handle);
    return previous;
}

template <class Value>
Value Exchange(HDC dc, Value DeviceContextState::*field, Value value, Value failure) {
    DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr) return failure;
    const Value previous = context->state.*field;
    context->state.*field = value;
    return previous;
}

template <class Value>
Value Read(HDC dc, Value DeviceContextState::*field, Value failure) {
    const DeviceContext* context = FindDeviceContext(dc);
    return context != nullptr ? context->state.*field : failure;
}

}  // namespace

DeviceContext::DeviceContext(cairo_surface_t* surface, POINT origin, const RECT& area, bool memory)
    : surface(cairo_surface_reference(surface)), origin(origin), area(area), memory(memory) {
    state.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    state.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    state.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    state.bitmap = memory ? DefaultBitmap() : nullptr;
    ResetClip();
    Retain(state);
}

DeviceContext::~DeviceContext() {
    Release(state);
    for (const DeviceContextState& old : saved) Release(old);
    cairo_surface_destroy(surface);
}

Bitmap* DeviceContext::SelectedBitmap() const { return memory ? FindBitmap(state.bitmap) : nullptr; }

bool DeviceContext::IsMonochrome() const {
    const Bitmap* bitmap = SelectedBitmap();
    return bitmap != nullptr && bitmap->IsMonochrome();
}

RECT DeviceContext::DeviceRect(const RECT& rect) const {
    return {DeviceX(rect.left), DeviceY(rect.top), DeviceX(rect.right), DeviceY(rect.bottom)};
}

bool DeviceContext::Clips(int x, int y) const {
    const POINT point{x, y};
    for (const RECT& rect : state.clip)
        if (PtInRect(&rect, point)) return false;
    return true;
}

DeviceContext* FindDeviceContext(HDC dc) {
    auto* context = reinterpret_cast<DeviceContext*>(dc);
    if (context == nullptr || !DeviceContextTable::Instance().Has(context)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return context;
}

HDC AddDeviceContext(DeviceContext* context) {
    DeviceContextTable::Instance().Add(context);
    return reinterpret_cast<HDC>(context);
}

uint32_t MixPixel(int rop2, uint32_t pen, uint32_t destination) {
    const unsigned code = static_cast<unsigned>(rop2 - 1) & 0xF;
    uint32_t result = 0;
    for (unsigned minterm = 0; minterm < 4; ++minterm) {
        if ((code >> minterm & 1) == 0) continue;
        const uint32_t p = (minterm & 2) != 0 ? pen : ~pen;
        const uint32_t d = (minterm & 1) != 0 ? destination : ~destination;
        result |= p & d;
    }
    return result | 0xFF000000u;
}

Canvas::Canvas(DeviceContext& context) : context_(context) {
    if (Bitmap* bitmap = context_.SelectedBitmap()) bitmap->LoadBits();
    cairo_surface_flush(context_.surface);
}

Canvas::~Canvas() {
    if (cairo_ != nullptr) cairo_destroy(cairo_);
    if (!touched_) return;
    cairo_surface_flush(context_.surface);
    if (context_.IsMonochrome()) {
        // Drawing in colour on a monochrome bitmap leaves black or white.
        const RECT& area = context_.area;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const uint32_t pixel = Pixel(x, y);
                const int light = ((pixel >> 16) & 0xFF) * 3 + ((pixel >> 8) & 0xFF) * 6 + (pixel & 0xFF);
                SetPixelValue(x, y, light >= 128 * 10 ? 0xFFFFFFFFu : 0xFF000000u);
            }
    }
    cairo_surface_mark_dirty(context_.surface);
    if (Bitmap* bitmap = context_.SelectedBitmap()) bitmap->StoreBits();
}

cairo_t* Canvas::Cairo() {
    if (cairo_ != nullptr) return cairo_;
    touched_ = true;
    cairo_ = cairo_create(context_.surface);
    for (const RECT& rect : context_.state.clip)
        cairo_rectangle(cairo_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_clip(cairo_);
    cairo_translate(cairo_, context_.DeviceX(0), context_.DeviceY(0));
    cairo_set_antialias(cairo_, CAIRO_ANTIALIAS_NONE);
    return cairo_;
}

void Canvas::Flush() {
    if (cairo_ != nullptr) cairo_surface_flush(context_.surface);
}

uint32_t Canvas::Pixel(int x, int y) const {
    const unsigned char* row = cairo_image_surface_get_data(context_.surface) +
                               static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(context_.surface);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

void Canvas::SetPixelValue(int x, int y, uint32_t value) {
    unsigned char* row = cairo_image_surface_get_data(context_.surface) +
                         static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(context_.surface);
    reinterpret_cast<uint32_t*>(row)[x] = value | 0xFF000000u;
}

void Canvas::Plot(int x, int y, COLORREF color) {
    const int deviceX = context_.DeviceX(x);
    const int deviceY = context_.DeviceY(y);
    if (context_.Clips(deviceX, deviceY)) return;
    Flush();
    touched_ = true;
    SetPixelValue(deviceX, deviceY, MixPixel(context_.state.rop2, PixelOf(color), Pixel(deviceX, deviceY)));
}

void Canvas::FillSolid(const RECT& logical, COLORREF color) {
    const uint32_t value = PixelOf(color);
    FillDevice(context_.DeviceRect(logical), [&](int, int, uint32_t) { return value; });
}

void Canvas::FillBrush(const RECT& logical, const Brush& brush, int rop2) {
    if (brush.log.lbStyle == BS_NULL) return;
    const COLORREF background = context_.state.bkColor;
    const bool transparentHatch = brush.log.lbStyle == BS_HATCHED && context_.state.bkMode == TRANSPARENT;
    FillDevice(context_.DeviceRect(logical), [&](int x, int y, uint32_t destination) {
        const COLORREF color = BrushColorAt(brush, x, y, CLR_INVALID);
        if (color == CLR_INVALID && transparentHatch) return destination;
        return MixPixel(rop2, PixelOf(color == CLR_INVALID ? background : color), destination);
    });
}

HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, const RECT& clip) {
    RECT area;
    const RECT bounds = SurfaceBounds(surface);
    if (!IntersectRect(&area, &clip, &bounds)) area = {0, 0, 0, 0};
    return AddDeviceContext(new DeviceContext(surface, origin, area, false));
}

void DeleteSurfaceDC(HDC dc) { DeleteDC(dc); }

HDC CreateCompatibleDC(HDC dc) {
    if (dc != nullptr && FindDeviceContext(dc) == nullptr) return nullptr;
    Bitmap* bitmap = FindBitmap(DefaultBitmap());
    return AddDeviceContext(new DeviceContext(bitmap->surface, {0, 0}, SurfaceBounds(bitmap->surface), true));
}

BOOL DeleteDC(HDC dc) {
    DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr) return FALSE;
    DeviceContextTable::Instance().Remove(context);
    delete context;
    return TRUE;
}

int SaveDC(HDC dc) {
    DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr) return 0;
    Retain(context->state);
    context->saved.push_back(context->state);
    return static_cast<int>(context->saved.size());
}

BOOL RestoreDC(HDC dc, int savedDC) {
    DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr) return FALSE;
    const int depth = static_cast<int>(context->saved.size());
    const int level = savedDC < 0 ? depth + 1 + savedDC : savedDC;
    if (level < 1 || level > depth) return FALSE;
    while (static_cast<int>(context->saved.size()) > level) {
        Release(context->saved.back());
        context->saved.pop_back();
    }
    Release(context->state);
    context->state = std::move(context->saved.back());
    context->saved.pop_back();
    if (Bitmap* bitmap = context->SelectedBitmap()) {
        cairo_surface_reference(bitmap->surface);
        cairo_surface_destroy(context->surface);
        context->surface = bitmap->surface;
        context->area = SurfaceBounds(bitmap->surface);
    }
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
    DeviceContext* context = FindDeviceContext(dc);
    GdiObject* object = context != nullptr ? FindGdiObject(handle) : nullptr;
    if (object == nullptr) return nullptr;
    DeviceContextState& state = context->state;
    switch (object->kind) {
    case OBJ_PEN: return Replace(state.pen, handle, *object);
    case OBJ_BRUSH: return Replace(state.brush, handle, *object);
    case OBJ_FONT: return Replace(state.font, handle, *object);
    case OBJ_BITMAP: return SelectBitmap(*context, static_cast<HBITMAP>(handle), *static_cast<Bitmap*>(object));
    case OBJ_REGION:
        return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(SelectClipRgn(dc, static_cast<HRGN>(handle))));
    default: return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
    const DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr) return nullptr;
    switch (kind) {
    case OBJ_PEN: return context->state.pen;
    case OBJ_BRUSH: return context->state.brush;
    case OBJ_FONT: return context->state.font;
    case OBJ_BITMAP: return context->state.bitmap;
    default: return nullptr;
    }
}

int GetDeviceCaps(HDC dc, int index) {
    const DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr) return 0;
    const int width = context->area.right - context->area.left;
    const int height = context->area.bottom - context->area.top;
    switch (index) {
    case HORZRES: return width;
    case VERTRES: return height;
    case HORZSIZE: return width * 254 / 960;
    case VERTSIZE: return height * 254 / 960;
    case BITSPIXEL: return context->IsMonochrome() ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
    }
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    return Exchange(dc, &DeviceContextState::textColor, color, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) { return Read(dc, &DeviceContextState::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF color) { return Exchange(dc, &DeviceContextState::bkColor, color, CLR_INVALID); }
COLORREF GetBkColor(HDC dc) { return Read(dc, &DeviceContextState::bkColor, CLR_INVALID); }
COLORREF SetDCBrushColor(HDC dc, COLORREF color) {
    return Exchange(dc, &DeviceContextState::dcBrushColor, color, CLR_INVALID);
}
COLORREF SetDCPenColor(HDC dc, COLORREF color) {
    return Exchange(dc, &DeviceContextState::dcPenColor, color, CLR_INVALID);
}

int SetBkMode(HDC dc, int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Exchange(dc, &DeviceContextState::bkMode, mode, 0);
}
int GetBkMode(HDC dc) { return Read(dc, &DeviceContextState::bkMode, 0); }

int SetROP2(HDC dc, int mode) {
    if (mode < R2_BLACK || mode > R2_WHITE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Exchange(dc, &DeviceContextState::rop2, mode, 0);
}
int GetROP2(HDC dc) { return Read(dc, &DeviceContextState::rop2, 0); }

int SetStretchBltMode(HDC dc, int mode) { return Exchange(dc, &DeviceContextState::stretchMode, mode, 0); }

UINT SetTextAlign(HDC dc, UINT align) { return Exchange(dc, &DeviceContextState::textAlign, align, 0xFFFFFFFFu); }
UINT GetTextAlign(HDC dc) { return Read(dc, &DeviceContextState::textAlign, 0xFFFFFFFFu); }

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr) return FALSE;
    if (previous != nullptr) *previous = context->state.viewport;
    context->state.viewport = {x, y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) {
    const DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr) return FALSE;
    *origin = context->state.viewport;
    return TRUE;
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
    POINT origin;
    if (!GetViewportOrgEx(dc, &origin)) return FALSE;
    return SetViewportOrgEx(dc, origin.x + dx, origin.y + dy, previous);
}
