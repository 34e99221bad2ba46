// The classic metrics, the screen (the display's, else one of a fixed size)
// and its work area.
#include "DisplayBackend.h"
#include "WorkArea.h"

#include "platform/ui/Metrics.h"

#include "platform/Errors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

namespace {

// Guards workAreaSet. It is not recursive, so WorkArea() must not be called while it is held.
std::mutex workAreaLock;
// Empty until a program sets an area, and again after SPI_SETWORKAREA with a null pointer.
std::optional<RECT> workAreaSet;  // by SPI_SETWORKAREA

// The manager's work area, else the one the program set, else the whole screen.
RECT WorkArea() {
    RECT area{};
    if (DisplayWorkArea(area))
        return area;
    {
        std::lock_guard guard(workAreaLock);
        if (workAreaSet)
            return *workAreaSet;
    }
    const SIZE screen = DisplayScreenSize();
    return RECT{0, 0, screen.cx, screen.cy};
}

// Searched from the front by GetSystemMetrics, but only for an index its switch does not answer;
// those in the switch have to be changed there.
constexpr std::array<std::pair<int, int>, 46> classicMetrics = {{
    {SM_CXVSCROLL, 16},   {SM_CYHSCROLL, 16},    {SM_CYCAPTION, 19},    {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},     {SM_CXDLGFRAME, 3},    {SM_CYDLGFRAME, 3},    {SM_CYVTHUMB, 16},
    {SM_CXHTHUMB, 16},    {SM_CXICON, 32},       {SM_CYICON, 32},       {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},    {SM_CYMENU, 19},       {SM_CYVSCROLL, 16},    {SM_CXHSCROLL, 16},
    {SM_CXMIN, 112},      {SM_CYMIN, 27},        {SM_CXSIZE, 18},       {SM_CYSIZE, 18},
    {SM_CXFRAME, 4},      {SM_CYFRAME, 4},       {SM_CXMINTRACK, 112},  {SM_CYMINTRACK, 27},
    {SM_CXDOUBLECLK, 4},  {SM_CYDOUBLECLK, 4},   {SM_CXICONSPACING, 75}, {SM_CYICONSPACING, 75},
    {SM_CXEDGE, 2},       {SM_CYEDGE, 2},        {SM_CXSMICON, 16},     {SM_CYSMICON, 16},
    {SM_CYSMCAPTION, 15}, {SM_CXMENUCHECK, 13},  {SM_CYMENUCHECK, 13},  {SM_CXDRAG, 4},
    {SM_CYDRAG, 4},       {SM_CMONITORS, 1},     {SM_CXFULLSCREEN, 0},  {SM_CYFULLSCREEN, 0},
    {SM_CXMAXIMIZED, 0},  {SM_CYMAXIMIZED, 0},   {SM_CXMINIMIZED, 160}, {SM_CYMINIMIZED, 27},
    {SM_CXMINSPACING, 160}, {SM_CYMINSPACING, 27},
}};

}  // namespace

// Values that depend on the screen are worked out anew on each call, the rest come from the table,
// and an unknown index gives 0.
int GetSystemMetrics(int index) {
    const SIZE screen = DisplayScreenSize();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN: return screen.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return screen.cy;
    // A maximised window fills the work area, its frame on it.
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED: return Width(WorkArea());
    // On a 1024 by 768 screen with no smaller work area this gives 768 - 19 = 749.
    case SM_CYFULLSCREEN: return Height(WorkArea()) - GetSystemMetrics(SM_CYCAPTION);
    case SM_CYMAXIMIZED: return Height(WorkArea());
    // Leaves room for the frame to lie just outside both screen edges: 1024 + 2 * 4 = 1032.
    case SM_CXMAXTRACK: return screen.cx + 2 * GetSystemMetrics(SM_CXFRAME);
    case SM_CYMAXTRACK: return screen.cy + 2 * GetSystemMetrics(SM_CYFRAME);
    default: break;
    }
    for (const auto& [metric, value] : classicMetrics)
        if (metric == index)
            return value;
    return 0;
}

namespace {

LOGFONTA NonClientFont(LONG weight) {
    LOGFONTA font{};
    // A negative height asks for a character height of 11 pixels, without the internal leading
    // that a positive cell height would include.
    font.lfHeight = -11;
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(font.lfFaceName, "Tahoma");
    return font;
}

// Sizes are taken from GetSystemMetrics so that both calls report the same numbers. cbSize stays
// as the caller set it.
void FillNonClientMetrics(NONCLIENTMETRICSA& metrics) {
    metrics.iBorderWidth = 1;
    metrics.iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    metrics.iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    metrics.iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
    metrics.iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
    metrics.lfCaptionFont = NonClientFont(FW_BOLD);
    // Width and height share one metric here, as for the menu below, which makes the buttons
    // square (15 by 15).
    metrics.iSmCaptionWidth = GetSystemMetrics(SM_CYSMCAPTION);
    metrics.iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION);
    metrics.lfSmCaptionFont = NonClientFont(FW_BOLD);
    metrics.iMenuWidth = GetSystemMetrics(SM_CYMENU);
    metrics.iMenuHeight = GetSystemMetrics(SM_CYMENU);
    metrics.lfMenuFont = NonClientFont(FW_NORMAL);
    metrics.lfStatusFont = NonClientFont(FW_NORMAL);
    metrics.lfMessageFont = NonClientFont(FW_NORMAL);
}

}  // namespace

// The second and fourth arguments are ignored, so a new work area is neither saved nor announced
// to windows.
BOOL SystemParametersInfoA(UINT action, UINT, PVOID pvParam, UINT) {
    if (action == SPI_GETWORKAREA && pvParam != nullptr) {
        *static_cast<RECT*>(pvParam) = WorkArea();
        return TRUE;
    }
    if (action == SPI_SETWORKAREA) {
        std::lock_guard guard(workAreaLock);
        if (pvParam == nullptr)
            workAreaSet.reset();
        else
            workAreaSet = *static_cast<const RECT*>(pvParam);
        return TRUE;
    }
    if ((action == SPI_GETWHEELSCROLLLINES || action == SPI_GETWHEELSCROLLCHARS) && pvParam != nullptr) {
        *static_cast<UINT*>(pvParam) = 3;
        return TRUE;
    }
    // The size must match exactly, since the whole structure is written; any other cbSize ends in
    // the error below.
    if (action == SPI_GETNONCLIENTMETRICS && pvParam != nullptr &&
        static_cast<NONCLIENTMETRICSA*>(pvParam)->cbSize == sizeof(NONCLIENTMETRICSA)) {
        FillNonClientMetrics(*static_cast<NONCLIENTMETRICSA*>(pvParam));
        return TRUE;
    }
    // Reached by an unknown action, a null pointer on a query or a wrong cbSize.
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

UINT GetDoubleClickTime() { return 500; }

// Moves the rectangle without resizing it. With an area from 0 to 1024, one from 900 to 1100 is
// 200 wide, so left becomes min(900, 824) = 824. If it is 1200 wide, min gives at most -176 and
// max lifts that to 0: an oversized rectangle keeps its left and top edges in view and runs over
// on the right and bottom.
RECT KeptInWorkArea(const RECT& rect) {
    const RECT area = WorkArea();
    const LONG left = std::max(area.left, std::min(rect.left, area.right - Width(rect)));
    const LONG top = std::max(area.top, std::min(rect.top, area.bottom - Height(rect)));
    return Offset(rect, left - rect.left, top - rect.top);
}
