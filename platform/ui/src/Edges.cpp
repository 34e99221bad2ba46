// Three-dimensional edges and the frame controls of the classic look.
#include "CaptionGlyphs.h"

#include "platform/ui/Gdi.h"

#include <algorithm>

namespace {

void FillColor(HDC dc, const RECT& rect, COLORREF color) {
    const HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// One ring of an edge: the top and left sides in one colour, the bottom
// and right ones (which own the corners) in another.
void Ring(HDC dc, RECT& rect, UINT sides, COLORREF topLeft, COLORREF bottomRight) {
    const RECT r = rect;
    if (sides & BF_TOP) FillColor(dc, {r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    if (sides & BF_LEFT) FillColor(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    if (sides & BF_BOTTOM) FillColor(dc, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    if (sides & BF_RIGHT) FillColor(dc, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    if (sides & BF_LEFT) ++rect.left;
    if (sides & BF_TOP) ++rect.top;
    if (sides & BF_RIGHT) --rect.right;
    if (sides & BF_BOTTOM) --rect.bottom;
}

struct RingColors {
    COLORREF topLeft;
    COLORREF bottomRight;
};

RingColors OuterColors(UINT edge, UINT flags) {
    if (flags & BF_MONO) return {GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME)};
    if (flags & BF_FLAT) return {GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DSHADOW)};
    if (edge & BDR_RAISEDOUTER)
        return {GetSysColor((flags & BF_SOFT) ? COLOR_3DHIGHLIGHT : COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW)};
    return {GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHIGHLIGHT)};
}

RingColors InnerColors(UINT edge, UINT flags) {
    if (flags & (BF_MONO | BF_FLAT)) return {GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DFACE)};
    if (edge & BDR_RAISEDINNER)
        return {GetSysColor((flags & BF_SOFT) ? COLOR_3DLIGHT : COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DSHADOW)};
    return {GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT)};
}

void Plot(HDC dc, int x, int y, COLORREF color) { SetPixel(dc, x, y, color); }

// A check mark of seven columns, three pixels tall, centred in rect.
void CheckMark(HDC dc, const RECT& rect, COLORREF color) {
    const int left = (rect.left + rect.right) / 2 - 3;
    const int top = (rect.top + rect.bottom) / 2 - 1;
    static constexpr int rise[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int column = 0; column < 7; ++column)
        for (int row = 0; row < 3; ++row) Plot(dc, left + column, top + rise[column] + row - 2, color);
}

enum class Direction { up, down, left, right };

// A filled triangle pointing in direction, centred in rect.
void Arrow(HDC dc, const RECT& rect, Direction direction, COLORREF color) {
    const int size = std::max(2, std::min(rect.right - rect.left, rect.bottom - rect.top) / 4);
    const int centerX = (rect.left + rect.right) / 2;
    const int centerY = (rect.top + rect.bottom) / 2;
    for (int step = 0; step < size; ++step) {
        const int half = size - 1 - step;
        RECT line;
        switch (direction) {
        case Direction::down: line = {centerX - half, centerY - size / 2 + step, centerX + half + 1, centerY - size / 2 + step + 1}; break;
        case Direction::up: line = {centerX - step, centerY - size / 2 + step, centerX + step + 1, centerY - size / 2 + step + 1}; break;
        case Direction::right: line = {centerX - size / 2 + step, centerY - half, centerX - size / 2 + step + 1, centerY + half + 1}; break;
        case Direction::left: line = {centerX - size / 2 + step, centerY - step, centerX - size / 2 + step + 1, centerY + step + 1}; break;
        }
        FillColor(dc, line, color);
    }
}

COLORREF GlyphColor(UINT state) { return GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT); }

void PushButton(HDC dc, RECT& rect, UINT state) {
    const UINT edge = (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED;
    DrawEdge(dc, &rect, edge, BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST | (state & DFCS_FLAT ? BF_FLAT : 0));
}

void CheckBox(HDC dc, RECT rect, UINT state) {
    const int size = std::min({rect.right - rect.left, rect.bottom - rect.top, 13});
    RECT box{rect.left, (rect.top + rect.bottom - size) / 2, rect.left + size, (rect.top + rect.bottom - size) / 2 + size};
    const bool radio = (state & DFCS_BUTTONRADIO) != 0 && (state & DFCS_BUTTON3STATE) == 0;
    const COLORREF inside = GetSysColor((state & (DFCS_PUSHED | DFCS_INACTIVE)) ? COLOR_3DFACE : COLOR_WINDOW);
    if (radio) {
        const HBRUSH brush = CreateSolidBrush(inside);
        const HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
        const HGDIOBJ oldBrush = SelectObject(dc, brush);
        const HGDIOBJ oldPen = SelectObject(dc, pen);
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(brush);
        DeleteObject(pen);
        if (state & DFCS_CHECKED) {
            const int centerX = (box.left + box.right) / 2;
            const int centerY = (box.top + box.bottom) / 2;
            FillColor(dc, {centerX - 2, centerY - 1, centerX + 2, centerY + 2}, GlyphColor(state));
            FillColor(dc, {centerX - 1, centerY - 2, centerX + 1, centerY + 3}, GlyphColor(state));
        }
        return;
    }
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST | (state & DFCS_FLAT ? BF_FLAT : 0));
    FillColor(dc, box, inside);
    if (state & DFCS_CHECKED) CheckMark(dc, box, GlyphColor(state));
}

Direction ScrollDirection(UINT state) {
    switch (state & 0xF) {
    case DFCS_SCROLLUP: return Direction::up;
    case DFCS_SCROLLLEFT: return Direction::left;
    case DFCS_SCROLLRIGHT: return Direction::right;
    default: return Direction::down;
    }
}

// The classic grip: diagonal ridges towards the bottom-right corner, each a
// highlight line and two shadow lines.
void SizeGrip(HDC dc, const RECT& rect) {
    FillColor(dc, rect, GetSysColor(COLOR_3DFACE));
    const int size = std::min(rect.right - rect.left, rect.bottom - rect.top);
    const auto diagonal = [&](int distance, COLORREF color) {
        for (int step = 0; step <= distance; ++step)
            FillColor(dc, {rect.right - 1 - step, rect.bottom - 1 - distance + step, rect.right - step,
                           rect.bottom - distance + step}, color);
    };
    for (int distance = 1; distance + 2 < size; distance += 4) {
        diagonal(distance, GetSysColor(COLOR_3DHIGHLIGHT));
        diagonal(distance + 1, GetSysColor(COLOR_3DSHADOW));
        diagonal(distance + 2, GetSysColor(COLOR_3DSHADOW));
    }
}

}  // namespace

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
    if (rect == nullptr) return FALSE;
    RECT inner = *rect;
    const UINT sides = flags & BF_RECT;
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
        const RingColors colors = OuterColors(edge, flags);
        Ring(dc, inner, sides, colors.topLeft, colors.bottomRight);
    }
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
        const RingColors colors = InnerColors(edge, flags);
        Ring(dc, inner, sides, colors.topLeft, colors.bottomRight);
    }
    if (flags & BF_MIDDLE) FillColor(dc, inner, GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
    if (flags & BF_ADJUST) *rect = inner;
    return TRUE;
}

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
    if (rect == nullptr) return FALSE;
    RECT inner = *rect;
    switch (type) {
    case DFC_BUTTON:
        if (state & (DFCS_BUTTONPUSH)) {
            PushButton(dc, inner, state);
            return TRUE;
        }
        CheckBox(dc, inner, state);
        return TRUE;
    case DFC_SCROLL:
        if ((state & 0xF) == DFCS_SCROLLSIZEGRIP) {
            SizeGrip(dc, inner);
            return TRUE;
        }
        PushButton(dc, inner, state);
        Arrow(dc, inner, ScrollDirection(state), GlyphColor(state));
        return TRUE;
    case DFC_CAPTION:
        PushButton(dc, inner, state);
        if (state & DFCS_PUSHED)
            OffsetRect(&inner, 1, 1);
        if (state & DFCS_INACTIVE) {
            // Disabled: embossed, a highlight picture under the shadow one.
            RECT lower = inner;
            OffsetRect(&lower, 1, 1);
            DrawCaptionGlyph(dc, lower, state & 0xF, GetSysColor(COLOR_3DHIGHLIGHT));
            DrawCaptionGlyph(dc, inner, state & 0xF, GetSysColor(COLOR_3DSHADOW));
            return TRUE;
        }
        DrawCaptionGlyph(dc, inner, state & 0xF, GetSysColor(COLOR_BTNTEXT));
        return TRUE;
    case DFC_MENU:
        FillColor(dc, inner, RGB(255, 255, 255));
        CheckMark(dc, inner, RGB(0, 0, 0));
        return TRUE;
    default:
        return FALSE;
    }
}
