// Pens: cosmetic ones of one pixel with the dash styles, wide solid ones, and
// the alternate-dot pen.
#include "GdiObjects.h"

#include "platform/Errors.h"

namespace {

HPEN AddPen(DWORD style, int width, COLORREF color, bool extended) {
    auto pen = std::make_unique<Pen>();
    pen->style = style;
    pen->width = width < 1 ? 1 : width;
    pen->color = color;
    pen->extended = extended;
    // Dashes are for one-pixel pens; wider ones draw solid.
    if (pen->width > 1 && pen->Style() >= PS_DASH && pen->Style() <= PS_DASHDOTDOT)
        pen->style = (style & ~static_cast<DWORD>(PS_STYLE_MASK)) | PS_SOLID;
    return static_cast<HPEN>(AddGdiObject(std::move(pen)));
}

}  // namespace

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return AddPen(static_cast<DWORD>(style), width, color, false);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
    const bool cosmetic = (style & PS_TYPE_MASK) == PS_COSMETIC;
    const int dash = static_cast<int>(style & PS_STYLE_MASK);
    const bool valid = brush != nullptr && (brush->lbStyle == BS_SOLID || brush->lbStyle == BS_NULL) &&
                       (!cosmetic || width == 1) && (dash != PS_ALTERNATE || cosmetic) &&
                       dash != PS_USERSTYLE && (styleCount == 0 || styles != nullptr);
    if (!valid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (brush->lbStyle == BS_NULL) style = (style & ~static_cast<DWORD>(PS_STYLE_MASK)) | PS_NULL;
    return AddPen(style, static_cast<int>(width), brush->lbColor, true);
}
