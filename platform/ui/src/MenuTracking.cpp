// The menu loop of menu bars, window menus and pop-up menus: each open menu
// is a pop-up window of the class "#32768" drawn from the loop's state; the
// owner holds the capture, so every mouse message reaches the loop with its
// screen point, and the keys come to it from the owner's queue.
#include "ControlSupport.h"
#include "NonClient.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Metrics.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

constexpr char popupClass[] = "#32768";
constexpr int edge = 3;  // the raised edge and a pixel of margin
constexpr int checkColumn = 18;
constexpr int arrowColumn = 18;
constexpr int accelGap = 16;
constexpr int separatorHeight = 9;

struct ItemFacts {
    std::string text;
    UINT type = 0;
    UINT state = 0;
    UINT id = 0;
    HMENU sub = nullptr;

    bool Separator() const { return (type & MFT_SEPARATOR) != 0; }
    bool Enabled() const { return !Separator() && (state & (MF_GRAYED | MF_DISABLED)) == 0; }
};

ItemFacts Facts(HMENU menu, int position)
{
    ItemFacts facts;
    char text[256] = {};
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info))
        return facts;
    facts.text = text;
    facts.type = info.fType;
    facts.state = info.fState;
    facts.id = info.wID;
    facts.sub = info.hSubMenu;
    return facts;
}

struct Popup {
    HMENU menu = nullptr;
    HWND window = nullptr;
    RECT rect{};               // screen
    std::vector<RECT> items;   // screen
    int selected = -1;
};

struct MenuLoop {
    HWND owner = nullptr;
    HMENU bar = nullptr;  // a menu bar's loop
    bool system = false;  // the window menu
    bool notify = true;
    bool rightButton = false;
    int barItem = -1;
    bool barOpen = false;
    std::vector<Popup> popups;
    UINT chosen = 0;
    bool done = false;
    // Where the button that opened the menu went down, while it has not
    // moved away: its release chooses nothing.
    std::optional<POINT> openingPress;
};

thread_local MenuLoop* current = nullptr;

void Send(const MenuLoop& loop, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (loop.notify)
        SendMessageA(loop.owner, message, wParam, lParam);
}

// The label and the accelerator text after a tab.
std::pair<std::string, std::string> SplitAtTab(const std::string& text)
{
    const size_t tab = text.find('\t');
    return tab == std::string::npos ? std::pair{text, std::string()} : std::pair{text.substr(0, tab), text.substr(tab + 1)};
}

int TextWidth(HDC dc, const std::string& text)
{
    RECT measured{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), -1, &measured, DT_SINGLELINE | DT_CALCRECT);
    return measured.right - measured.left;
}

// Where a pop-up opens: below a bar's title (or the caption, for the window
// menu), beside the item of its parent menu, or at a point. When it does not
// fit on the screen there it goes to the other side of what it opens from,
// never over it, unless neither side has room.
struct Anchor {
    enum Kind { Below, Beside, AtPoint } kind = AtPoint;
    RECT around{};  // the title or caption; a submenu's item across its menu; the point
    UINT align = 0;  // TPM_ alignment at a point
};

Anchor AtPointOf(POINT at, UINT align) { return Anchor{Anchor::AtPoint, RECT{at.x, at.y, at.x, at.y}, align}; }

// A start along one axis of the screen: the preferred one when the length
// fits there, else the flipped one when it does, else the one that leaves
// less outside, moved inside as far as the length allows.
LONG Along(LONG preferred, LONG flipped, LONG length, LONG low, LONG high)
{
    auto outside = [&](LONG start) { return std::max<LONG>(0, low - start) + std::max<LONG>(0, start + length - high); };
    const LONG chosen = outside(preferred) <= outside(flipped) ? preferred : flipped;
    return std::clamp(chosen, low, std::max(low, high - length));
}

POINT Corner(const Anchor& anchor, SIZE size)
{
    const RECT& a = anchor.around;
    const LONG width = size.cx;
    const LONG height = size.cy;
    const LONG screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const LONG screenHeight = GetSystemMetrics(SM_CYSCREEN);
    switch (anchor.kind) {
    case Anchor::Below:
        return POINT{Along(a.left, a.left, width, 0, screenWidth),
                     Along(a.bottom, a.top - height, height, 0, screenHeight)};
    case Anchor::Beside:
        return POINT{Along(a.right - edge, a.left - width + edge, width, 0, screenWidth),
                     Along(a.top - edge, a.bottom + edge - height, height, 0, screenHeight)};
    case Anchor::AtPoint: break;
    }
    const UINT align = anchor.align;
    const LONG x = (align & TPM_RIGHTALIGN) ? a.left - width : (align & TPM_CENTERALIGN) ? a.left - width / 2 : a.left;
    const LONG flippedX = (align & TPM_RIGHTALIGN) ? a.left : (align & TPM_CENTERALIGN) ? x : a.left - width;
    const LONG y = (align & TPM_BOTTOMALIGN) ? a.top - height : (align & TPM_VCENTERALIGN) ? a.top - height / 2 : a.top;
    const LONG flippedY = (align & TPM_BOTTOMALIGN) ? a.top : (align & TPM_VCENTERALIGN) ? y : a.top - height;
    return POINT{Along(x, flippedX, width, 0, screenWidth), Along(y, flippedY, height, 0, screenHeight)};
}

// The pop-up's size, its place by the anchor and its items' places there.
void LayOut(Popup& popup, const Anchor& anchor)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const int itemHeight = std::max<int>(metrics.tmHeight + 5, 17);
    int label = 0;
    int accel = 0;
    std::vector<int> heights;
    const int count = GetMenuItemCount(popup.menu);
    for (int position = 0; position < count; ++position) {
        const ItemFacts facts = Facts(popup.menu, position);
        const auto [text, keys] = SplitAtTab(facts.text);
        label = std::max(label, TextWidth(dc, text));
        accel = std::max(accel, keys.empty() ? 0 : TextWidth(dc, keys));
        heights.push_back(facts.Separator() ? separatorHeight : itemHeight);
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    const int width = 2 * edge + checkColumn + label + (accel > 0 ? accelGap + accel : 0) + arrowColumn;
    int height = 2 * edge;
    for (int itemHeightHere : heights)
        height += itemHeightHere;
    const POINT at = Corner(anchor, SIZE{width, height});
    popup.rect = RECT{at.x, at.y, at.x + width, at.y + height};
    int top = at.y + edge;
    for (int itemHeightHere : heights) {
        popup.items.push_back(RECT{at.x + edge, top, at.x + width - edge, top + itemHeightHere});
        top += itemHeightHere;
    }
}

const Popup* PopupOfWindow(HWND window)
{
    if (current == nullptr)
        return nullptr;
    for (const Popup& popup : current->popups)
        if (popup.window == window)
            return &popup;
    return nullptr;
}

void DrawItem(HDC dc, const ItemFacts& facts, RECT rect, bool selected)
{
    if (facts.Separator()) {
        RECT line{rect.left + 1, (rect.top + rect.bottom) / 2 - 1, rect.right - 1, (rect.top + rect.bottom) / 2 + 1};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    FillRect(dc, &rect, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    const COLORREF color = GetSysColor(!facts.Enabled() ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    SetTextColor(dc, color);
    auto draw = [&](const std::string& text, RECT place, UINT format) {
        if (!facts.Enabled() && !selected)
            DrawGreyText(dc, text, place, format | DT_SINGLELINE | DT_VCENTER);
        else
            DrawTextA(dc, text.c_str(), -1, &place, format | DT_SINGLELINE | DT_VCENTER);
        SetTextColor(dc, color);
    };
    if (facts.state & MFS_CHECKED)
        draw((facts.type & MFT_RADIOCHECK) ? "\xE2\x80\xA2" : "\xE2\x9C\x93", RECT{rect.left, rect.top, rect.left + checkColumn, rect.bottom},
             DT_CENTER | DT_NOPREFIX);
    const auto [text, keys] = SplitAtTab(facts.text);
    draw(text, RECT{rect.left + checkColumn, rect.top, rect.right - arrowColumn, rect.bottom}, DT_LEFT);
    if (!keys.empty())
        draw(keys, RECT{rect.left + checkColumn, rect.top, rect.right - arrowColumn, rect.bottom}, DT_RIGHT | DT_NOPREFIX);
    if (facts.sub != nullptr)
        draw("\xE2\x96\xB8", RECT{rect.right - arrowColumn, rect.top, rect.right, rect.bottom}, DT_CENTER | DT_NOPREFIX);
}

void PaintPopup(HWND window)
{
    controls::PaintScope paint(window, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    HDC dc = paint.Dc();
    RECT client = paint.Client();
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    DrawEdge(dc, &client, EDGE_RAISED, BF_RECT);
    const Popup* popup = PopupOfWindow(window);
    if (popup == nullptr)
        return;
    SetBkMode(dc, TRANSPARENT);
    for (size_t index = 0; index < popup->items.size(); ++index) {
        RECT rect = popup->items[index];
        OffsetRect(&rect, -popup->rect.left, -popup->rect.top);
        DrawItem(dc, Facts(popup->menu, static_cast<int>(index)), rect, static_cast<int>(index) == popup->selected);
    }
}

LRESULT PopupProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: PaintPopup(window); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

void Redraw(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

void RedrawBar(const MenuLoop& loop)
{
    if (loop.bar != nullptr)
        SendMessageA(loop.owner, WM_NCPAINT, 1, 0);
}

std::vector<RECT> BarItems(const MenuLoop& loop)
{
    FrameFacts facts;
    return loop.bar != nullptr && FrameFactsOf(loop.owner, facts) ? MenuBarItems(loop.owner, facts) : std::vector<RECT>{};
}

void Open(MenuLoop& loop, HMENU menu, const Anchor& anchor, int indexInParent)
{
    static const bool registered =
        (controls::RegisterControlClass(popupClass, &PopupProcedure, CS_SAVEBITS, IDC_ARROW, COLOR_MENU), true);
    (void)registered;
    Send(loop, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(static_cast<WORD>(indexInParent), loop.system));
    Popup popup;
    popup.menu = menu;
    LayOut(popup, anchor);
    const RECT& r = popup.rect;
    popup.window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, popupClass, "", WS_POPUP, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, loop.owner, nullptr, nullptr, nullptr);
    loop.popups.push_back(popup);
    ShowWindow(popup.window, SW_SHOWNOACTIVATE);
    UpdateWindow(popup.window);
}

void CloseDeepest(MenuLoop& loop)
{
    const Popup popup = loop.popups.back();
    loop.popups.pop_back();
    DestroyWindow(popup.window);
    Send(loop, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(popup.menu), MAKELPARAM(0, loop.system ? MF_SYSMENU : 0));
}

void CloseDeeperThan(MenuLoop& loop, size_t level)
{
    while (loop.popups.size() > level + 1)
        CloseDeepest(loop);
}

WPARAM SelectParameter(const MenuLoop& loop, const ItemFacts& facts, int index, bool byMouse)
{
    UINT flags = MF_HILITE | (facts.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) | (facts.sub ? MF_POPUP : 0) |
                 (byMouse ? MF_MOUSESELECT : 0) | (loop.system ? MF_SYSMENU : 0);
    return MAKEWPARAM(static_cast<WORD>(facts.sub ? static_cast<UINT>(index) : facts.id), static_cast<WORD>(flags));
}

void Select(MenuLoop& loop, size_t level, int index, bool byMouse)
{
    Popup& popup = loop.popups[level];
    if (popup.selected == index)
        return;
    popup.selected = index;
    if (index >= 0)
        Send(loop, WM_MENUSELECT, SelectParameter(loop, Facts(popup.menu, index), index, byMouse),
             reinterpret_cast<LPARAM>(popup.menu));
    Redraw(popup.window);
}

// The next item that is no separator, going by step from the selection, round the end.
void SelectNext(MenuLoop& loop, size_t level, int step)
{
    const Popup& popup = loop.popups[level];
    const int count = static_cast<int>(popup.items.size());
    int index = popup.selected;
    for (int tried = 0; tried < count; ++tried) {
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (!Facts(popup.menu, index).Separator()) {
            Select(loop, level, index, false);
            return;
        }
    }
}

void OpenSubmenu(MenuLoop& loop, size_t level, int index, bool selectFirst)
{
    CloseDeeperThan(loop, level);
    const Popup parent = loop.popups[level];
    const ItemFacts facts = Facts(parent.menu, index);
    const RECT item = parent.items[static_cast<size_t>(index)];
    Open(loop, facts.sub, Anchor{Anchor::Beside, RECT{parent.rect.left, item.top, parent.rect.right, item.bottom}}, index);
    if (selectFirst)
        SelectNext(loop, level + 1, 1);
}

// A command ends the loop; a pop-up item opens its menu.
void Choose(MenuLoop& loop, size_t level, int index, bool byKey)
{
    const ItemFacts facts = Facts(loop.popups[level].menu, index);
    if (!facts.Enabled())
        return;
    if (facts.sub != nullptr) {
        OpenSubmenu(loop, level, index, byKey);
        return;
    }
    loop.chosen = facts.id;
    loop.done = true;
}

void SelectBarItem(MenuLoop& loop, int index, bool byMouse)
{
    loop.barItem = index;
    Send(loop, WM_MENUSELECT, SelectParameter(loop, Facts(loop.bar, index), index, byMouse),
         reinterpret_cast<LPARAM>(loop.bar));
}

void OpenBarItem(MenuLoop& loop, int index, bool byMouse, bool selectFirst)
{
    while (!loop.popups.empty())
        CloseDeepest(loop);
    SelectBarItem(loop, index, byMouse);
    const ItemFacts facts = Facts(loop.bar, index);
    loop.barOpen = facts.sub != nullptr && facts.Enabled();
    RedrawBar(loop);
    if (!loop.barOpen)
        return;
    const std::vector<RECT> items = BarItems(loop);
    const RECT item = items[static_cast<size_t>(index)];
    Open(loop, facts.sub, Anchor{Anchor::Below, item}, index);
    if (selectFirst)
        SelectNext(loop, 0, 1);
}

void StepBar(MenuLoop& loop, int step)
{
    const int count = GetMenuItemCount(loop.bar);
    const int next = (loop.barItem + step + count) % count;
    if (loop.barOpen) {
        OpenBarItem(loop, next, false, true);
        return;
    }
    SelectBarItem(loop, next, false);
    RedrawBar(loop);
}

int ItemAt(const Popup& popup, POINT point)
{
    for (size_t index = 0; index < popup.items.size(); ++index)
        if (Contains(popup.items[index], point))
            return Facts(popup.menu, static_cast<int>(index)).Separator() ? -1 : static_cast<int>(index);
    return -1;
}

bool IsPress(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK: return true;
    default: return false;
    }
}

bool IsRelease(const MenuLoop& loop, UINT message)
{
    if (message == WM_LBUTTONUP || message == WM_NCLBUTTONUP)
        return true;
    return loop.rightButton && (message == WM_RBUTTONUP || message == WM_NCRBUTTONUP);
}

// Whether the message lets go of the button that opened the menu without
// having moved away from where it went down: that release chooses no item.
bool EndsOpeningClick(MenuLoop& loop, const MSG& message, bool press, bool release)
{
    const bool movedAway = loop.openingPress && (std::abs(message.pt.x - loop.openingPress->x) > GetSystemMetrics(SM_CXDRAG) ||
                                                 std::abs(message.pt.y - loop.openingPress->y) > GetSystemMetrics(SM_CYDRAG));
    if (press || movedAway)
        loop.openingPress.reset();
    if (!release || !loop.openingPress)
        return false;
    loop.openingPress.reset();
    return true;
}

void Mouse(MenuLoop& loop, const MSG& message)
{
    const POINT point = message.pt;
    const bool press = IsPress(message.message);
    const bool release = IsRelease(loop, message.message);
    const bool choosing = release && !EndsOpeningClick(loop, message, press, release);
    for (size_t level = loop.popups.size(); level-- > 0;) {
        if (!Contains(loop.popups[level].rect, point))
            continue;
        const int index = ItemAt(loop.popups[level], point);
        if (index < 0)
            return;
        if (index != loop.popups[level].selected) {
            CloseDeeperThan(loop, level);
            Select(loop, level, index, true);
            const ItemFacts facts = Facts(loop.popups[level].menu, index);
            if (facts.sub != nullptr && facts.Enabled())
                OpenSubmenu(loop, level, index, false);
        }
        if (choosing)
            Choose(loop, level, index, false);
        return;
    }
    const std::vector<RECT> bar = BarItems(loop);
    for (size_t index = 0; index < bar.size(); ++index) {
        if (!Contains(bar[index], point))
            continue;
        const int item = static_cast<int>(index);
        if (press && item == loop.barItem && loop.barOpen) {
            loop.done = true;
        } else if (press || (item != loop.barItem && loop.barOpen)) {
            OpenBarItem(loop, item, true, false);
            if (press)
                loop.openingPress = point;
        }
        else if (release && item == loop.barItem && !loop.barOpen && Facts(loop.bar, item).Enabled()) {
            loop.chosen = Facts(loop.bar, item).id;
            loop.done = true;
        }
        return;
    }
    if (press)
        loop.done = true;
}

void Escape(MenuLoop& loop)
{
    if (loop.popups.empty() || (loop.bar == nullptr && loop.popups.size() == 1)) {
        loop.done = true;
        return;
    }
    CloseDeepest(loop);
    if (loop.popups.empty()) {
        loop.barOpen = false;
        RedrawBar(loop);
    }
}

void Enter(MenuLoop& loop)
{
    if (!loop.popups.empty()) {
        const size_t level = loop.popups.size() - 1;
        if (loop.popups[level].selected >= 0)
            Choose(loop, level, loop.popups[level].selected, true);
        return;
    }
    if (loop.bar == nullptr || loop.barItem < 0)
        return;
    const ItemFacts facts = Facts(loop.bar, loop.barItem);
    if (facts.sub != nullptr)
        OpenBarItem(loop, loop.barItem, false, true);
    else if (facts.Enabled()) {
        loop.chosen = facts.id;
        loop.done = true;
    }
}

void Right(MenuLoop& loop)
{
    if (!loop.popups.empty()) {
        const size_t level = loop.popups.size() - 1;
        const int selected = loop.popups[level].selected;
        const ItemFacts facts = selected >= 0 ? Facts(loop.popups[level].menu, selected) : ItemFacts{};
        if (facts.sub != nullptr && facts.Enabled()) {
            OpenSubmenu(loop, level, selected, true);
            return;
        }
    }
    if (loop.bar != nullptr)
        StepBar(loop, 1);
}

void Mnemonic(MenuLoop& loop, char character)
{
    if (!loop.popups.empty()) {
        const size_t level = loop.popups.size() - 1;
        const int index = MnemonicIndex(loop.popups[level].menu, character);
        if (index >= 0) {
            Select(loop, level, index, false);
            Choose(loop, level, index, true);
        }
        return;
    }
    const int index = loop.bar != nullptr ? MnemonicIndex(loop.bar, character) : -1;
    if (index >= 0)
        OpenBarItem(loop, index, false, true);
}

void Key(MenuLoop& loop, MSG& message)
{
    if (message.message == WM_CHAR || message.message == WM_SYSCHAR) {
        Mnemonic(loop, static_cast<char>(message.wParam));
        return;
    }
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return;
    switch (message.wParam) {
    case VK_MENU:
    case VK_F10: loop.done = true; break;
    case VK_ESCAPE: Escape(loop); break;
    case VK_RETURN: Enter(loop); break;
    case VK_RIGHT: Right(loop); break;
    case VK_LEFT:
        if (loop.popups.size() > 1)
            CloseDeepest(loop);
        else if (loop.bar != nullptr)
            StepBar(loop, -1);
        break;
    case VK_UP:
    case VK_DOWN:
        if (!loop.popups.empty())
            SelectNext(loop, loop.popups.size() - 1, message.wParam == VK_DOWN ? 1 : -1);
        else if (loop.bar != nullptr && loop.barItem >= 0)
            OpenBarItem(loop, loop.barItem, false, true);
        break;
    default: TranslateMessage(&message); break;  // letters come back as characters
    }
}

bool IsMouse(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

UINT Run(MenuLoop& loop, const std::function<void()>& start)
{
    MenuLoop* outer = current;
    current = &loop;
    Send(loop, WM_ENTERMENULOOP, loop.bar == nullptr, 0);
    if (loop.bar != nullptr)
        Send(loop, WM_INITMENU, reinterpret_cast<WPARAM>(loop.bar), 0);
    SetCapture(loop.owner);
    if (GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0) {
        const DWORD at = GetMessagePos();
        loop.openingPress = POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    }
    start();
    MSG message;
    while (!loop.done) {
        const LPARAM waiting = loop.popups.empty() ? reinterpret_cast<LPARAM>(loop.owner)
                                                   : reinterpret_cast<LPARAM>(loop.popups.back().window);
        if (!NextModalMessage(message, loop.owner, MSGF_MENU, waiting))
            break;
        if (IsMouse(message.message))
            Mouse(loop, message);
        else if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST)
            Key(loop, message);
        else
            DispatchMessageA(&message);
    }
    while (!loop.popups.empty())
        CloseDeepest(loop);
    if (GetCapture() == loop.owner)
        ReleaseCapture();
    current = outer;
    RedrawBar(loop);
    Send(loop, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    Send(loop, WM_EXITMENULOOP, loop.bar == nullptr, 0);
    return loop.chosen;
}

HMENU WindowMenu(HWND window)
{
    const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    const bool zoomed = IsZoomed(window) != FALSE;
    const bool iconic = IsIconic(window) != FALSE;
    const bool sizable = (style & WS_THICKFRAME) && !zoomed && !iconic;
    HMENU menu = CreatePopupMenu();
    auto add = [menu](UINT id, const char* text, bool enabled) {
        AppendMenuA(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), id, text);
    };
    add(SC_RESTORE, "&Restore", zoomed || iconic);
    add(SC_MOVE, "&Move", !zoomed);
    add(SC_SIZE, "&Size", sizable);
    add(SC_MINIMIZE, "Mi&nimize", (style & WS_MINIMIZEBOX) && !iconic);
    add(SC_MAXIMIZE, "Ma&ximize", (style & WS_MAXIMIZEBOX) && !zoomed);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    add(SC_CLOSE, "&Close\tAlt+F4", true);
    SetMenuDefaultItem(menu, iconic ? SC_RESTORE : SC_CLOSE, FALSE);
    return menu;
}

}  // namespace

int MnemonicIndex(HMENU menu, char character)
{
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        const std::string text = Facts(menu, position).text;
        for (size_t at = 0; at + 1 < text.size(); ++at) {
            if (text[at] != '&')
                continue;
            if (text[at + 1] == '&') {
                ++at;
                continue;
            }
            if (std::tolower(static_cast<unsigned char>(text[at + 1])) == std::tolower(static_cast<unsigned char>(character)))
                return position;
            break;
        }
    }
    return -1;
}

int MenuBarHotItem(HWND window, bool* open)
{
    if (current == nullptr || current->owner != window || current->bar == nullptr)
        return -1;
    if (open != nullptr)
        *open = current->barOpen;
    return current->barItem;
}

void TrackMenuBar(HWND window, int index, bool byMouse)
{
    HMENU bar = GetMenu(window);
    if (bar == nullptr || GetMenuItemCount(bar) <= 0)
        return;
    MenuLoop loop;
    loop.owner = window;
    loop.bar = bar;
    const UINT chosen = Run(loop, [&] {
        if (index >= 0) {
            OpenBarItem(loop, index, byMouse, !byMouse);
            return;
        }
        SelectBarItem(loop, 0, false);
        RedrawBar(loop);
    });
    if (chosen != 0)
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
}

void TrackWindowMenu(HWND window, const RECT& below)
{
    HMENU menu = WindowMenu(window);
    MenuLoop loop;
    loop.owner = window;
    loop.system = true;
    const UINT chosen = Run(loop, [&] {
        Open(loop, menu, Anchor{Anchor::Below, below}, 0);
        SelectNext(loop, 0, 1);
    });
    DestroyMenu(menu);
    if (chosen != 0)
        SendMessageA(window, WM_SYSCOMMAND, chosen, 0);
}

UINT TrackPopup(HMENU menu, UINT flags, POINT at, HWND owner)
{
    if (owner == nullptr)
        return 0;
    MenuLoop loop;
    loop.owner = owner;
    loop.notify = !(flags & TPM_NONOTIFY);
    loop.rightButton = (flags & TPM_RIGHTBUTTON) != 0;
    return Run(loop, [&] { Open(loop, menu, AtPointOf(at, flags), 0); });
}

BOOL GetMenuItemRect(HWND window, HMENU menu, UINT item, LPRECT rect)
{
    if (rect == nullptr)
        return FALSE;
    if (menu != nullptr && menu == GetMenu(window)) {
        FrameFacts facts;
        if (!FrameFactsOf(window, facts))
            return FALSE;
        const std::vector<RECT> items = MenuBarItems(window, facts);
        if (item >= items.size())
            return FALSE;
        *rect = items[item];
        return TRUE;
    }
    if (current == nullptr)
        return FALSE;
    for (const Popup& popup : current->popups)
        if (popup.menu == menu && item < popup.items.size()) {
            *rect = popup.items[item];
            return TRUE;
        }
    return FALSE;
}
