#include "ScrollBarLayout.h"

#include "WindowManager.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/SystemColors.h"

#include <algorithm>
#include <cstdint>

namespace {

// The shortest thumb that can still be taken.
constexpr int shortestThumb = 8;

int64_t Span(const ScrollBarData& data)
{
    return static_cast<int64_t>(LastPosition(data)) - data.min;
}

int Length(const ScrollBarLayout& layout)
{
    return layout.vertical ? Height(layout.bar) : Width(layout.bar);
}

// A rectangle of the bar from one offset along it to another.
RECT Stretch(const ScrollBarLayout& layout, int from, int to)
{
    const RECT& bar = layout.bar;
    if (layout.vertical)
        return RECT{bar.left, bar.top + from, bar.right, bar.top + to};
    return RECT{bar.left + from, bar.top, bar.left + to, bar.bottom};
}

void DrawArrow(HDC dc, const ScrollBarLayout& layout, const ScrollBarData& data, ScrollPart arrow)
{
    RECT rect = ScrollPartRect(layout, arrow);
    UINT state = 0;
    if (arrow == ScrollPart::lineUp)
        state = layout.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
    else
        state = layout.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
    if (!ScrollPartPressable(layout, data, arrow))
        state |= DFCS_INACTIVE;
    else if (data.pressed == arrow && data.pressedShown)
        state |= DFCS_PUSHED | DFCS_FLAT;
    DrawFrameControl(dc, &rect, DFC_SCROLL, state);
}

// The track's checkerboard of two colours.
void FillDithered(HDC dc, const RECT& rect, COLORREF first, COLORREF second)
{
    const auto pixel = [](COLORREF colour) {
        return static_cast<uint32_t>(GetRValue(colour)) << 16 | static_cast<uint32_t>(GetGValue(colour)) << 8 |
               GetBValue(colour);
    };
    const uint32_t bits[4] = {pixel(first), pixel(second), pixel(second), pixel(first)};
    HBITMAP pattern = CreateBitmap(2, 2, 1, 32, bits);
    HBRUSH brush = CreatePatternBrush(pattern);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
    DeleteObject(pattern);
}

void DrawTrack(HDC dc, const ScrollBarLayout& layout, const ScrollBarData& data, ScrollPart part)
{
    const RECT rect = ScrollPartRect(layout, part);
    if (Empty(rect))
        return;
    if (data.pressed == part && data.pressedShown)
        FillDithered(dc, rect, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DSHADOW));
    else
        FillDithered(dc, rect, GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_SCROLLBAR));
}

}  // namespace

int LastPosition(const ScrollBarData& data)
{
    const int64_t last = static_cast<int64_t>(data.max) - std::max<int64_t>(static_cast<int64_t>(data.page) - 1, 0);
    return static_cast<int>(std::max<int64_t>(last, data.min));
}

bool HasScrollRange(const ScrollBarData& data)
{
    return Span(data) > 0;
}

void ApplyScrollInfo(ScrollBarData& data, const SCROLLINFO& info)
{
    if (info.fMask & SIF_RANGE) {
        data.min = info.nMin;
        data.max = std::max(info.nMax, info.nMin);
    }
    if (info.fMask & SIF_PAGE)
        data.page = info.nPage;
    if (info.fMask & SIF_POS)
        data.pos = info.nPos;
    const int64_t whole = static_cast<int64_t>(data.max) - data.min + 1;
    data.page = static_cast<UINT>(std::min<int64_t>(data.page, whole));
    data.pos = std::clamp(data.pos, data.min, LastPosition(data));
}

void ReadScrollInfo(const ScrollBarData& data, SCROLLINFO& info)
{
    if (info.fMask & SIF_RANGE) {
        info.nMin = data.min;
        info.nMax = data.max;
    }
    if (info.fMask & SIF_PAGE)
        info.nPage = data.page;
    if (info.fMask & SIF_POS)
        info.nPos = data.pos;
    if (info.fMask & SIF_TRACKPOS)
        info.nTrackPos = data.tracking ? data.trackPos : data.pos;
}

ScrollBarLayout LayOutScrollBar(const RECT& rect, bool vertical, const ScrollBarData& data, bool enabled)
{
    ScrollBarLayout layout;
    layout.bar = rect;
    layout.vertical = vertical;
    layout.enabled = enabled && HasScrollRange(data) && data.disabledArrows != ESB_DISABLE_BOTH;
    const int length = Length(layout);
    layout.arrow = std::max(0, std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), length / 2));
    const int track = length - 2 * layout.arrow;
    if (!layout.enabled || track <= 0)
        return layout;
    int thumb = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    if (data.page > 0) {
        const int64_t whole = static_cast<int64_t>(data.max) - data.min + 1;
        thumb = std::max(shortestThumb, static_cast<int>(static_cast<int64_t>(track) * data.page / whole));
    }
    if (thumb > track)
        return layout;
    const int position = data.tracking ? data.trackPos : data.pos;
    layout.thumbLength = thumb;
    layout.thumbStart =
        layout.arrow + static_cast<int>((static_cast<int64_t>(track - thumb) * (position - data.min)) / Span(data));
    return layout;
}

RECT ScrollPartRect(const ScrollBarLayout& layout, ScrollPart part)
{
    const int length = Length(layout);
    const bool thumb = layout.thumbLength > 0;
    switch (part) {
    case ScrollPart::lineUp: return Stretch(layout, 0, layout.arrow);
    case ScrollPart::lineDown: return Stretch(layout, length - layout.arrow, length);
    case ScrollPart::pageUp: return Stretch(layout, layout.arrow, thumb ? layout.thumbStart : length - layout.arrow);
    case ScrollPart::thumb: return thumb ? Stretch(layout, layout.thumbStart, layout.thumbStart + layout.thumbLength) : RECT{};
    case ScrollPart::pageDown:
        return thumb ? Stretch(layout, layout.thumbStart + layout.thumbLength, length - layout.arrow) : RECT{};
    default: return RECT{};
    }
}

ScrollPart ScrollPartAt(const ScrollBarLayout& layout, POINT point)
{
    if (!Contains(layout.bar, point))
        return ScrollPart::none;
    const int offset = OffsetAlong(layout, point);
    if (offset < layout.arrow)
        return ScrollPart::lineUp;
    if (offset >= Length(layout) - layout.arrow)
        return ScrollPart::lineDown;
    if (layout.thumbLength == 0)
        return ScrollPart::none;
    if (offset < layout.thumbStart)
        return ScrollPart::pageUp;
    return offset < layout.thumbStart + layout.thumbLength ? ScrollPart::thumb : ScrollPart::pageDown;
}

int ScrollPositionAt(const ScrollBarLayout& layout, const ScrollBarData& data, int offset)
{
    const int room = Length(layout) - 2 * layout.arrow - layout.thumbLength;
    if (room <= 0)
        return data.min;
    const int along = std::clamp(offset - layout.arrow, 0, room);
    return data.min + static_cast<int>((Span(data) * along + room / 2) / room);
}

int OffsetAlong(const ScrollBarLayout& layout, POINT point)
{
    return layout.vertical ? point.y - layout.bar.top : point.x - layout.bar.left;
}

bool ScrollPartPressable(const ScrollBarLayout& layout, const ScrollBarData& data, ScrollPart part)
{
    if (part == ScrollPart::none || !layout.enabled)
        return false;
    if (part == ScrollPart::lineUp)
        return (data.disabledArrows & ESB_DISABLE_LTUP) == 0;
    return part != ScrollPart::lineDown || (data.disabledArrows & ESB_DISABLE_RTDN) == 0;
}

WORD RequestOf(ScrollPart part)
{
    switch (part) {
    case ScrollPart::lineUp: return SB_LINEUP;
    case ScrollPart::pageUp: return SB_PAGEUP;
    case ScrollPart::pageDown: return SB_PAGEDOWN;
    case ScrollPart::lineDown: return SB_LINEDOWN;
    default: return SB_THUMBTRACK;
    }
}

void DrawScrollBar(HDC dc, const ScrollBarLayout& layout, const ScrollBarData& data)
{
    if (Empty(layout.bar))
        return;
    DrawArrow(dc, layout, data, ScrollPart::lineUp);
    DrawArrow(dc, layout, data, ScrollPart::lineDown);
    DrawTrack(dc, layout, data, ScrollPart::pageUp);
    DrawTrack(dc, layout, data, ScrollPart::pageDown);
    if (layout.thumbLength > 0) {
        RECT thumb = ScrollPartRect(layout, ScrollPart::thumb);
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}
