// The "tooltips_class32" class: tools (rectangles of windows, or whole
// windows) whose tip shows after the pointer rests on them for the initial
// delay, and goes at a click, when the pointer leaves, or after the
// automatic-pop delay. Texts given as LPSTR_TEXTCALLBACK are asked of the
// tool's window with TTN_GETDISPINFO each time the tip shows.
#include "ControlSupport.h"
#include "WindowCreation.h"

#include "platform/Module.h"
#include "platform/ui/Input.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace controls {
namespace {

constexpr UINT_PTR showTimer = 1;
constexpr UINT_PTR popTimer = 2;
constexpr int defaultInitial = 500;
constexpr char relayProperty[] = "VNToolTipRelay";
constexpr char relayProcedureProperty[] = "VNToolTipRelayProcedure";

struct Tool {
    UINT flags = 0;
    HWND window = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE instance = nullptr;
    std::string text;
    bool callback = false;
    UINT resourceId = 0;
    LPARAM lParam = 0;
};

struct TipState {
    std::vector<Tool> tools;
    bool active = true;
    int initial = defaultInitial;
    int autoPop = defaultInitial * 10;
    int reshow = defaultInitial / 5;
    int current = -1;
    bool shown = false;
    int maxWidth = -1;
    COLORREF background = GetSysColor(COLOR_INFOBK);
    COLORREF foreground = GetSysColor(COLOR_INFOTEXT);
    HFONT font = nullptr;
    std::string shownText;
    POINT pointer{};
    bool tracking = false;
    POINT trackPosition{};
};

bool SameTool(const Tool& tool, HWND window, UINT_PTR id)
{
    return tool.window == window && tool.id == id;
}

int FindTool(const TipState& state, const TOOLINFOA* info)
{
    if (info == nullptr)
        return -1;
    for (size_t index = 0; index < state.tools.size(); ++index) {
        if (SameTool(state.tools[index], info->hwnd, info->uId))
            return static_cast<int>(index);
    }
    return -1;
}

void SetText(Tool& tool, const TOOLINFOA& info)
{
    tool.callback = info.lpszText == LPSTR_TEXTCALLBACKA;
    tool.resourceId = 0;
    tool.text.clear();
    if (tool.callback || info.lpszText == nullptr)
        return;
    if (IS_INTRESOURCE(info.lpszText))
        tool.resourceId = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info.lpszText));
    else
        tool.text = info.lpszText;
}

Tool ToolFrom(const TOOLINFOA& info)
{
    Tool tool;
    tool.flags = info.uFlags;
    tool.window = info.hwnd;
    tool.id = info.uId;
    tool.rect = info.rect;
    tool.instance = info.hinst;
    tool.lParam = info.lParam;
    SetText(tool, info);
    return tool;
}

void FillInfo(const Tool& tool, TOOLINFOA& info)
{
    info.uFlags = tool.flags;
    info.hwnd = tool.window;
    info.uId = tool.id;
    info.rect = tool.rect;
    info.hinst = tool.instance;
    info.lParam = tool.lParam;
    if (tool.callback)
        info.lpszText = LPSTR_TEXTCALLBACKA;
    else if (info.lpszText != nullptr && info.lpszText != LPSTR_TEXTCALLBACKA && !IS_INTRESOURCE(info.lpszText))
        std::strcpy(info.lpszText, tool.text.c_str());
}

std::string ResourceText(HINSTANCE instance, UINT id)
{
    char text[1024] = {};
    LoadStringA(instance, id, text, sizeof(text));
    return text;
}

// The tool's text now: stored, a string resource, or asked of the tool's window.
std::string TextOf(HWND tip, const Tool& tool)
{
    if (tool.resourceId != 0)
        return ResourceText(tool.instance, tool.resourceId);
    if (!tool.callback)
        return tool.text;
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = tip;
    info.hdr.idFrom = tool.id;
    info.hdr.code = TTN_GETDISPINFOA;
    info.uFlags = tool.flags;
    info.lParam = tool.lParam;
    SendMessageA(tool.window, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    if (info.hinst != nullptr && info.lpszText != nullptr && IS_INTRESOURCE(info.lpszText))
        return ResourceText(info.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info.lpszText)));
    if (info.lpszText != nullptr && info.lpszText != LPSTR_TEXTCALLBACKA && !IS_INTRESOURCE(info.lpszText))
        return info.lpszText;
    return std::string(info.szText, strnlen(info.szText, sizeof(info.szText)));
}

void Notify(HWND tip, const Tool& tool, UINT code, LRESULT* answer = nullptr)
{
    NMHDR header{tip, tool.id, code};
    LRESULT result = SendMessageA(tool.window, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&header));
    if (answer != nullptr)
        *answer = result;
}

int ToolAt(const TipState& state, HWND window, POINT client)
{
    for (size_t index = 0; index < state.tools.size(); ++index) {
        const Tool& tool = state.tools[index];
        bool hit = (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) == window
                                               : tool.window == window && PtInRect(&tool.rect, client);
        if (hit)
            return static_cast<int>(index);
    }
    return -1;
}

void Hide(HWND tip, TipState& state)
{
    KillTimer(tip, popTimer);
    if (!state.shown)
        return;
    state.shown = false;
    ShowWindow(tip, SW_HIDE);
    if (state.current >= 0 && static_cast<size_t>(state.current) < state.tools.size())
        Notify(tip, state.tools[static_cast<size_t>(state.current)], TTN_POP);
}

SIZE TipSize(const TipState& state, const std::string& text)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, state.font != nullptr ? state.font : GetStockObject(DEFAULT_GUI_FONT));
    RECT bounds{0, 0, state.maxWidth > 0 ? state.maxWidth : 0x7FFF, 0};
    UINT format = DT_CALCRECT | DT_NOPREFIX | (state.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &bounds, format);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return SIZE{bounds.right - bounds.left + 8, bounds.bottom - bounds.top + 6};
}

void Show(HWND tip, TipState& state)
{
    if (!state.active || state.current < 0)
        return;
    const Tool& tool = state.tools[static_cast<size_t>(state.current)];
    state.shownText = TextOf(tip, tool);
    if (state.shownText.empty())
        return;
    SIZE size = TipSize(state, state.shownText);
    POINT corner = state.tracking ? state.trackPosition : POINT{state.pointer.x, state.pointer.y + 20};
    RECT area{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    corner.x = std::max(area.left, std::min<LONG>(corner.x, area.right - size.cx));
    corner.y = std::max(area.top, std::min<LONG>(corner.y, area.bottom - size.cy));
    LRESULT placed = 0;
    Notify(tip, tool, TTN_SHOW, &placed);
    UINT flags = SWP_SHOWWINDOW | SWP_NOACTIVATE | (placed ? SWP_NOMOVE : 0);
    SetWindowPos(tip, HWND_TOPMOST, corner.x, corner.y, size.cx, size.cy, flags);
    InvalidateRect(tip, nullptr, TRUE);
    state.shown = true;
    if (!state.tracking)
        SetTimer(tip, popTimer, static_cast<UINT>(state.autoPop), nullptr);
}

void Relay(HWND tip, TipState& state, const MSG& message)
{
    switch (message.message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        KillTimer(tip, showTimer);
        Hide(tip, state);
        return;
    case WM_MOUSEMOVE:
        break;
    default:
        return;
    }
    POINT client{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    state.pointer = client;
    ClientToScreen(message.hwnd, &state.pointer);
    int tool = ToolAt(state, message.hwnd, client);
    if (tool == state.current)
        return;
    bool wasShown = state.shown;
    Hide(tip, state);
    KillTimer(tip, showTimer);
    state.current = tool;
    if (tool >= 0 && state.active)
        SetTimer(tip, showTimer, static_cast<UINT>(wasShown ? state.reshow : state.initial), nullptr);
}

// The procedure put before a TTF_SUBCLASS tool's own: its mouse messages go to the tip first.
LRESULT RelayProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto tip = static_cast<HWND>(GetPropA(window, relayProperty));
    auto previous = reinterpret_cast<WNDPROC>(reinterpret_cast<LONG_PTR>(GetPropA(window, relayProcedureProperty)));
    if (tip != nullptr && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        MSG relayed{window, message, wParam, lParam, 0, {}};
        SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    if (message == WM_NCDESTROY && previous != nullptr) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropA(window, relayProperty);
        RemovePropA(window, relayProcedureProperty);
    }
    return previous != nullptr ? CallWindowProcA(previous, window, message, wParam, lParam)
                               : DefWindowProcA(window, message, wParam, lParam);
}

void RelayFrom(HWND tip, HWND window)
{
    if (window == nullptr || GetPropA(window, relayProperty) != nullptr)
        return;
    SetPropA(window, relayProperty, tip);
    auto previous = SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RelayProcedure));
    SetPropA(window, relayProcedureProperty, reinterpret_cast<HANDLE>(previous));
}

void Paint(HWND tip, TipState& state)
{
    PaintScope paint(tip, state.font != nullptr ? state.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    HDC dc = paint.Dc();
    RECT client = paint.Client();
    HBRUSH background = CreateSolidBrush(state.background);
    FillRect(dc, &client, background);
    DeleteObject(background);
    FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, state.foreground);
    RECT text = client;
    InflateRect(&text, -4, -3);
    UINT format = DT_NOPREFIX | (state.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    DrawTextA(dc, state.shownText.c_str(), static_cast<int>(state.shownText.size()), &text, format);
}

void SetDelay(TipState& state, WPARAM which, LPARAM lParam)
{
    int time = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
    switch (static_cast<int>(which)) {
    case TTDT_AUTOMATIC:
        state.initial = time >= 0 ? time : defaultInitial;
        state.autoPop = state.initial * 10;
        state.reshow = state.initial / 5;
        break;
    case TTDT_INITIAL:
        state.initial = time >= 0 ? time : defaultInitial;
        break;
    case TTDT_AUTOPOP:
        state.autoPop = time >= 0 ? time : defaultInitial * 10;
        break;
    case TTDT_RESHOW:
        state.reshow = time >= 0 ? time : defaultInitial / 5;
        break;
    default:
        break;
    }
}

LRESULT ToolMessage(HWND tip, TipState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
    int found = FindTool(state, info);
    switch (message) {
    case TTM_ADDTOOLA:
        if (info == nullptr)
            return FALSE;
        state.tools.push_back(ToolFrom(*info));
        if (info->uFlags & TTF_SUBCLASS)
            RelayFrom(tip, (info->uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(info->uId) : info->hwnd);
        return TRUE;
    case TTM_DELTOOLA:
        if (found >= 0) {
            if (found == state.current) {
                Hide(tip, state);
                state.current = -1;
            } else if (found < state.current) {
                --state.current;
            }
            state.tools.erase(state.tools.begin() + found);
        }
        return 0;
    case TTM_NEWTOOLRECTA:
        if (found >= 0)
            state.tools[static_cast<size_t>(found)].rect = info->rect;
        return 0;
    case TTM_GETTOOLINFOA:
        if (found < 0)
            return FALSE;
        FillInfo(state.tools[static_cast<size_t>(found)], *info);
        return TRUE;
    case TTM_SETTOOLINFOA:
        if (found >= 0)
            state.tools[static_cast<size_t>(found)] = ToolFrom(*info);
        return 0;
    case TTM_UPDATETIPTEXTA:
        if (found >= 0) {
            SetText(state.tools[static_cast<size_t>(found)], *info);
            if (state.shown && found == state.current) {
                state.shownText = TextOf(tip, state.tools[static_cast<size_t>(found)]);
                InvalidateRect(tip, nullptr, TRUE);
            }
        }
        return 0;
    case TTM_GETTEXTA:
        if (found >= 0 && info->lpszText != nullptr) {
            std::string text = TextOf(tip, state.tools[static_cast<size_t>(found)]);
            size_t capacity = wParam != 0 ? static_cast<size_t>(wParam) : 80;
            size_t count = std::min(text.size(), capacity - 1);
            std::memcpy(info->lpszText, text.data(), count);
            info->lpszText[count] = '\0';
        }
        return 0;
    case TTM_ENUMTOOLSA:
        if (wParam >= state.tools.size() || info == nullptr)
            return FALSE;
        FillInfo(state.tools[wParam], *info);
        return TRUE;
    case TTM_GETCURRENTTOOLA:
        if (state.current < 0 || !state.shown)
            return FALSE;
        if (info != nullptr)
            FillInfo(state.tools[static_cast<size_t>(state.current)], *info);
        return TRUE;
    case TTM_TRACKACTIVATE:
        KillTimer(tip, showTimer);
        Hide(tip, state);
        state.tracking = wParam != 0 && found >= 0;
        if (state.tracking) {
            state.current = found;
            Show(tip, state);
        }
        return 0;
    default:
        return 0;
    }
}

LRESULT TipProcedure(HWND tip, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        MakeState<TipState>(tip);
    TipState* state = StateOf<TipState>(tip);
    if (state == nullptr)
        return DefWindowProcA(tip, message, wParam, lParam);
    if (LRESULT answer = 0; FontMessage(tip, state->font, message, wParam, lParam, &answer))
        return answer;
    switch (message) {
    case WM_NCDESTROY:
        EndState<TipState>(tip);
        return DefWindowProcA(tip, message, wParam, lParam);
    case TTM_ADDTOOLA:
    case TTM_DELTOOLA:
    case TTM_NEWTOOLRECTA:
    case TTM_GETTOOLINFOA:
    case TTM_SETTOOLINFOA:
    case TTM_UPDATETIPTEXTA:
    case TTM_GETTEXTA:
    case TTM_ENUMTOOLSA:
    case TTM_GETCURRENTTOOLA:
    case TTM_TRACKACTIVATE:
        return ToolMessage(tip, *state, message, wParam, lParam);
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(state->tools.size());
    case TTM_ACTIVATE:
        state->active = wParam != 0;
        if (!state->active) {
            KillTimer(tip, showTimer);
            Hide(tip, *state);
        }
        return 0;
    case TTM_SETDELAYTIME:
        SetDelay(*state, wParam, lParam);
        return 0;
    case TTM_GETDELAYTIME:
        return wParam == TTDT_AUTOPOP ? state->autoPop : wParam == TTDT_RESHOW ? state->reshow : state->initial;
    case TTM_RELAYEVENT:
        if (lParam != 0)
            Relay(tip, *state, *reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_POP:
        KillTimer(tip, showTimer);
        Hide(tip, *state);
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        int previous = state->maxWidth;
        state->maxWidth = static_cast<int>(lParam);
        return previous;
    }
    case TTM_GETMAXTIPWIDTH:
        return state->maxWidth;
    case TTM_SETTIPBKCOLOR:
        state->background = static_cast<COLORREF>(wParam);
        return 0;
    case TTM_SETTIPTEXTCOLOR:
        state->foreground = static_cast<COLORREF>(wParam);
        return 0;
    case TTM_GETTIPBKCOLOR:
        return state->background;
    case TTM_GETTIPTEXTCOLOR:
        return state->foreground;
    case TTM_HITTESTA: {
        auto* hit = reinterpret_cast<TTHITTESTINFOA*>(lParam);
        int tool = hit != nullptr ? ToolAt(*state, hit->hwnd, hit->pt) : -1;
        if (tool < 0)
            return FALSE;
        FillInfo(state->tools[static_cast<size_t>(tool)], hit->ti);
        return TRUE;
    }
    case TTM_WINDOWFROMPOINT:
        return reinterpret_cast<LRESULT>(WindowFromPoint(*reinterpret_cast<const POINT*>(lParam)));
    case TTM_TRACKPOSITION:
        state->trackPosition = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (state->tracking && state->shown)
            SetWindowPos(tip, nullptr, state->trackPosition.x, state->trackPosition.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    case TTM_UPDATE:
        InvalidateRect(tip, nullptr, TRUE);
        return 0;
    case WM_TIMER:
        KillTimer(tip, wParam);
        if (wParam == showTimer)
            Show(tip, *state);
        else if (wParam == popTimer)
            Hide(tip, *state);
        return 0;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(tip, *state);
        return 0;
    default:
        return DefWindowProcA(tip, message, wParam, lParam);
    }
}

}  // namespace

void RegisterToolTip()
{
    RegisterControlClass(TOOLTIPS_CLASSA, &FrameworkAware<TipProcedure>, CS_SAVEBITS, IDC_ARROW, COLOR_INFOBK);
}

}  // namespace controls
