// What a scroll bar holds and where its parts are: the arrows at its ends, the
// track between them and the thumb on the track, sized by the page and placed
// by the position; and how it is drawn in the classic look.
#pragma once

#include "platform/ui/ScrollBar.h"

// Internal to the window layer: never exported.
#pragma GCC visibility push(hidden)

enum class ScrollPart { none, lineUp, pageUp, thumb, pageDown, lineDown };

struct ScrollBarData {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    UINT disabledArrows = ESB_ENABLE_BOTH;
    bool set = false;  // values given, so that a frame without the bar still has them
    // While the user holds a part: it, and the thumb's place while it is dragged.
    ScrollPart pressed = ScrollPart::none;
    bool pressedShown = false;  // the pointer is still over the pressed part
    bool tracking = false;
    int trackPos = 0;
};

// The last position the thumb can take: max less the page but one.
int LastPosition(const ScrollBarData& data);
// Whether the range is larger than the page.
bool HasScrollRange(const ScrollBarData& data);
// Takes the parts of info its mask names, kept within the range.
void ApplyScrollInfo(ScrollBarData& data, const SCROLLINFO& info);
void ReadScrollInfo(const ScrollBarData& data, SCROLLINFO& info);

struct ScrollBarLayout {
    RECT bar{};
    bool vertical = true;
    bool enabled = true;  // something to scroll and not disabled on both ends
    int arrow = 0;        // the length of each arrow button
    int thumbStart = 0;   // from the bar's start; a thumb length of 0 is no thumb
    int thumbLength = 0;
};

// The parts of a bar over rect; enabled is the window's state.
ScrollBarLayout LayOutScrollBar(const RECT& rect, bool vertical, const ScrollBarData& data, bool enabled);
RECT ScrollPartRect(const ScrollBarLayout& layout, ScrollPart part);
ScrollPart ScrollPartAt(const ScrollBarLayout& layout, POINT point);
// Whether a press on the part does anything: not on a disabled bar or arrow.
bool ScrollPartPressable(const ScrollBarLayout& layout, const ScrollBarData& data, ScrollPart part);
// The position that puts the thumb's start at offset from the bar's start.
int ScrollPositionAt(const ScrollBarLayout& layout, const ScrollBarData& data, int offset);
// The offset of a point along the bar.
int OffsetAlong(const ScrollBarLayout& layout, POINT point);
// The request a press on a part sends (SB_LINEUP...; SB_THUMBTRACK for the thumb).
WORD RequestOf(ScrollPart part);

void DrawScrollBar(HDC dc, const ScrollBarLayout& layout, const ScrollBarData& data);

#pragma GCC visibility pop
