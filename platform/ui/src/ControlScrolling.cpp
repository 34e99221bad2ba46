#include "ControlScrolling.h"

#include "platform/ui/Metrics.h"

#include <algorithm>

namespace controls {

void ShowScrollRange(HWND control, int bar, int count, int page, int first, bool disableNoScroll)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(count - 1, 0),
                    static_cast<UINT>(std::max(page, 0)), first, 0};
    if (disableNoScroll)
        info.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(control, bar, &info, TRUE);
}

int ScrolledTo(HWND control, int bar, WPARAM request, int first, int count, int page, int line)
{
    int target = first;
    switch (LOWORD(static_cast<DWORD>(request))) {
    case SB_LINEUP: target = first - line; break;
    case SB_LINEDOWN: target = first + line; break;
    case SB_PAGEUP: target = first - std::max(page, 1); break;
    case SB_PAGEDOWN: target = first + std::max(page, 1); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The request's word holds 16 bits of the position: the bar's track
        // position has them all when it is the one the thumb is at.
        const WORD position = HIWORD(static_cast<DWORD>(request));
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        const bool tracked = GetScrollInfo(control, bar, &info) && static_cast<WORD>(info.nTrackPos) == position;
        target = tracked ? info.nTrackPos : position;
        break;
    }
    case SB_TOP: target = 0; break;
    case SB_BOTTOM: target = count; break;
    default: break;
    }
    return std::clamp(target, 0, std::max(count - page, 0));
}

int WheelLines(WPARAM wParam)
{
    UINT lines = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const int turned = static_cast<short>(HIWORD(static_cast<DWORD>(wParam)));
    return -turned * static_cast<int>(lines) / WHEEL_DELTA;
}

int WheelCharacters(WPARAM wParam)
{
    UINT characters = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLCHARS, 0, &characters, 0);
    const int tilted = static_cast<short>(HIWORD(static_cast<DWORD>(wParam)));
    return tilted * static_cast<int>(characters) / WHEEL_DELTA;
}

}  // namespace controls
