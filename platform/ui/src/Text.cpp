// Text output at a point and text extents.
#include "DeviceContext.h"
#include "TextLayout.h"

#include <cstring>

namespace {

std::string TextOf(LPCSTR text, int count) {
    if (text == nullptr) return {};
    return std::string(text, count < 0 ? std::strlen(text) : static_cast<size_t>(count));
}

// The top-left of text whose reference point (per the text alignment) is at (x, y).
POINT TopLeft(UINT align, const TextLayout& layout, int x, int y) {
    const SIZE extent = layout.Extent();
    if ((align & TA_CENTER) == TA_CENTER)
        x -= extent.cx / 2;
    else if ((align & TA_RIGHT) != 0)
        x -= extent.cx;
    if ((align & TA_BASELINE) == TA_BASELINE)
        y -= layout.Baseline();
    else if ((align & TA_BOTTOM) != 0)
        y -= extent.cy;
    return {x, y};
}

}  // namespace

void PaintText(Canvas& canvas, const TextLayout& layout, int x, int y) {
    const DeviceContextState& state = canvas.Context().state;
    if (state.bkMode == OPAQUE) {
        const SIZE extent = layout.Extent();
        canvas.FillSolid({x, y, x + extent.cx, y + extent.cy}, state.bkColor);
    }
    layout.Show(canvas.Cairo(), x, y, state.textColor);
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
    if (FindDeviceContext(dc) == nullptr || size == nullptr || count < 0) return FALSE;
    *size = TextLayout::Measure(SelectedFont(dc), TextOf(text, count));
    if (count == 0) size->cx = 0;
    return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
    return ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT*) {
    DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr) return FALSE;
    const TextLayout layout(SelectedFont(dc), TextOf(text, static_cast<int>(count)));
    const bool updateCurrent = (context->state.textAlign & TA_UPDATECP) != 0;
    if (updateCurrent) {
        x = context->state.current.x;
        y = context->state.current.y;
    }
    const POINT topLeft = TopLeft(context->state.textAlign, layout, x, y);
    const int saved = SaveDC(dc);
    if (rect != nullptr && (options & ETO_CLIPPED) != 0)
        IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    {
        Canvas canvas(*context);
        if (rect != nullptr && (options & ETO_OPAQUE) != 0) canvas.FillSolid(*rect, context->state.bkColor);
        if (count > 0) PaintText(canvas, layout, topLeft.x, topLeft.y);
    }
    RestoreDC(dc, saved);
    if (updateCurrent) context->state.current.x = x + layout.Extent().cx;
    return TRUE;
}
