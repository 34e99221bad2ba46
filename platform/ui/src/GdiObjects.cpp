// The table of live drawing objects, the stock objects and the calls common to
// every kind.
#include "GdiObjects.h"

#include "platform/Errors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

class GdiObjectTable {
public:
    static GdiObjectTable& Instance() {
        static GdiObjectTable table;
        return table;
    }
    HGDIOBJ Add(std::unique_ptr<GdiObject> object) {
        std::lock_guard<std::mutex> guard(lock_);
        GdiObject* address = object.get();
        objects_.emplace(address, std::move(object));
        return reinterpret_cast<HGDIOBJ>(address);
    }
    GdiObject* Find(HGDIOBJ handle) {
        std::lock_guard<std::mutex> guard(lock_);
        auto found = objects_.find(reinterpret_cast<GdiObject*>(handle));
        return found != objects_.end() ? found->second.get() : nullptr;
    }
    void Remove(GdiObject* object) {
        std::unique_ptr<GdiObject> owned;
        {
            std::lock_guard<std::mutex> guard(lock_);
            auto found = objects_.find(object);
            if (found == objects_.end()) return;
            owned = std::move(found->second);
            objects_.erase(found);
        }
    }

private:
    std::mutex lock_;
    std::unordered_map<GdiObject*, std::unique_ptr<GdiObject>> objects_;
};

template <class Object>
HGDIOBJ AddStock(std::unique_ptr<Object> object) {
    object->stock = true;
    return AddGdiObject(std::move(object));
}

HGDIOBJ StockBrush(UINT style, COLORREF color) {
    auto brush = std::make_unique<Brush>();
    brush->log = {style, color, 0};
    return AddStock(std::move(brush));
}

HGDIOBJ StockPen(int style, COLORREF color) {
    auto pen = std::make_unique<Pen>();
    pen->style = static_cast<DWORD>(style);
    pen->color = color;
    return AddStock(std::move(pen));
}

HGDIOBJ StockFont(LONG height, LPCSTR face, BYTE pitch) {
    auto font = std::make_unique<Font>();
    font->log.lfHeight = height;
    font->log.lfWeight = FW_NORMAL;
    font->log.lfPitchAndFamily = pitch;
    std::strncpy(font->log.lfFaceName, face, LF_FACESIZE - 1);
    return AddStock(std::move(font));
}

std::array<HGDIOBJ, 20> MakeStockObjects() {
    const HGDIOBJ guiFont = StockFont(-11, "MS Shell Dlg", VARIABLE_PITCH | FF_SWISS);
    const HGDIOBJ fixedFont = StockFont(-13, "Courier New", FIXED_PITCH | FF_MODERN);
    return {StockBrush(BS_SOLID, RGB(255, 255, 255)),
            StockBrush(BS_SOLID, RGB(192, 192, 192)),
            StockBrush(BS_SOLID, RGB(128, 128, 128)),
            StockBrush(BS_SOLID, RGB(64, 64, 64)),
            StockBrush(BS_SOLID, RGB(0, 0, 0)),
            StockBrush(BS_NULL, 0),
            StockPen(PS_SOLID, RGB(255, 255, 255)),
            StockPen(PS_SOLID, RGB(0, 0, 0)),
            StockPen(PS_NULL, 0),
            nullptr,
            fixedFont,
            fixedFont,
            guiFont,
            guiFont,
            guiFont,
            nullptr,
            fixedFont,
            guiFont,
            StockBrush(BS_SOLID, RGB(255, 255, 255)),
            StockPen(PS_SOLID, RGB(0, 0, 0))};
}

const std::array<HGDIOBJ, 20>& StockObjects() {
    static const std::array<HGDIOBJ, 20> objects = MakeStockObjects();
    return objects;
}

int CopyOut(const void* source, int size, int bufferSize, void* buffer) {
    if (buffer == nullptr) return size;
    const int copied = std::min(size, bufferSize);
    std::memcpy(buffer, source, static_cast<size_t>(std::max(copied, 0)));
    return copied;
}

int BitmapObject(const Bitmap& bitmap, int size, void* buffer) {
    DIBSECTION section{};
    section.dsBm.bmWidth = bitmap.width;
    section.dsBm.bmHeight = bitmap.height;
    section.dsBm.bmPlanes = 1;
    section.dsBm.bmBitsPixel = static_cast<WORD>(bitmap.bitsPerPixel);
    section.dsBm.bmWidthBytes = bitmap.bits != nullptr ? bitmap.DibStride()
                                                       : ((bitmap.width * bitmap.bitsPerPixel + 15) / 16) * 2;
    section.dsBm.bmBits = bitmap.bits;
    if (bitmap.bits == nullptr || size < static_cast<int>(sizeof(DIBSECTION)))
        return CopyOut(&section.dsBm, sizeof(BITMAP), size, buffer);
    section.dsBmih = bitmap.dibHeader;
    return CopyOut(&section, sizeof(DIBSECTION), size, buffer);
}

int PenObject(const Pen& pen, int size, void* buffer) {
    if (pen.extended) {
        EXTLOGPEN log{pen.style, static_cast<DWORD>(pen.width), BS_SOLID, pen.color, 0, 0, {0}};
        return CopyOut(&log, offsetof(EXTLOGPEN, elpStyleEntry), size, buffer);
    }
    LOGPEN log{pen.style, {pen.width, 0}, pen.color};
    return CopyOut(&log, sizeof(log), size, buffer);
}

}  // namespace

HGDIOBJ AddGdiObject(std::unique_ptr<GdiObject> object) { return GdiObjectTable::Instance().Add(std::move(object)); }

GdiObject* FindGdiObject(HGDIOBJ handle, DWORD kind) {
    GdiObject* object = handle != nullptr ? GdiObjectTable::Instance().Find(handle) : nullptr;
    if (object == nullptr || (kind != 0 && object->kind != kind)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return object;
}

void RemoveGdiObject(GdiObject* object) { GdiObjectTable::Instance().Remove(object); }

void SetCairoColor(cairo_t* cairo, COLORREF color) {
    cairo_set_source_rgb(cairo, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

HGDIOBJ GetStockObject(int object) {
    if (object < 0 || object >= static_cast<int>(StockObjects().size())) return nullptr;
    return StockObjects()[static_cast<size_t>(object)];
}

BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* object = FindGdiObject(handle);
    if (object == nullptr) return FALSE;
    if (object->stock) return TRUE;
    if (object->selections > 0) return FALSE;
    RemoveGdiObject(object);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle) {
    const GdiObject* object = FindGdiObject(handle);
    if (object == nullptr) return 0;
    if (object->kind == OBJ_PEN && static_cast<const Pen*>(object)->extended) return OBJ_EXTPEN;
    return object->kind;
}

int GetObjectA(HGDIOBJ handle, int size, LPVOID buffer) {
    const GdiObject* object = FindGdiObject(handle);
    if (object == nullptr) return 0;
    switch (object->kind) {
    case OBJ_PEN:
        return PenObject(*static_cast<const Pen*>(object), size, buffer);
    case OBJ_BRUSH:
        return CopyOut(&static_cast<const Brush*>(object)->log, sizeof(LOGBRUSH), size, buffer);
    case OBJ_FONT:
        return CopyOut(&static_cast<const Font*>(object)->log, sizeof(LOGFONTA), size, buffer);
    case OBJ_BITMAP:
        return BitmapObject(*static_cast<const Bitmap*>(object), size, buffer);
    default:
        return 0;
    }
}
