// The classic caption button pictures: a cross, a bar, a window, two windows,
// a question mark; sized by the button.
#include "CaptionGlyphs.h"

#include <algorithm>

namespace {

void Fill(HDC dc, RECT rect, COLORREF color)
{
    const HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// A window outline with a thick top edge: the maximise picture.
void WindowShape(HDC dc, int left, int top, int width, int height, COLORREF color)
{
    Fill(dc, {left, top, left + width, top + 2}, color);
    Fill(dc, {left, top, left + 1, top + height}, color);
    Fill(dc, {left + width - 1, top, left + width, top + height}, color);
    Fill(dc, {left, top + height - 1, left + width, top + height}, color);
}

void Cross(HDC dc, const RECT& rect, COLORREF color)
{
    const int size = std::max(2, std::min(rect.right - rect.left, rect.bottom - rect.top) - 3);
    const int left = (rect.left + rect.right - size) / 2;
    const int top = (rect.top + rect.bottom - size) / 2;
    for (int step = 0; step < size; ++step) {
        Fill(dc, {left + step, top + step, left + step + 2, top + step + 1}, color);
        Fill(dc, {left + size - 1 - step, top + step, left + size + 1 - step, top + step + 1}, color);
    }
}

}  // namespace

void DrawCaptionGlyph(HDC dc, const RECT& rect, UINT kind, COLORREF color)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const int size = std::max(4, std::min(width, height) - 1);  // 9 inside the edges of a 16 x 14 button
    const int left = rect.left + (width - size) / 2;
    const int top = rect.top + (height - size) / 2;
    switch (kind) {
    case DFCS_CAPTIONMIN: Fill(dc, {left + 1, top + size - 2, left + size - 2, top + size}, color); break;
    case DFCS_CAPTIONMAX: WindowShape(dc, left, top, size, size - 1, color); break;
    case DFCS_CAPTIONRESTORE: {
        const int small = size - 3;
        WindowShape(dc, left + 3, top, small, small - 1, color);
        Fill(dc, {left, top + 3, left + small, top + 3 + small - 1}, GetSysColor(COLOR_BTNFACE));
        WindowShape(dc, left, top + 3, small, small - 1, color);
        break;
    }
    case DFCS_CAPTIONHELP: {
        RECT place = rect;
        SetTextColor(dc, color);
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, "?", 1, &place, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        break;
    }
    default: Cross(dc, rect, color); break;
    }
}
