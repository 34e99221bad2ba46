#include "ControlSupport.h"

#include "platform/ui/Input.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace controls {

DWORD StyleOf(HWND window)
{
    return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
}

void NotifyParent(HWND control, WORD code)
{
    HWND parent = GetParent(control);
    if (parent != nullptr)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                     reinterpret_cast<LPARAM>(control));
}

HBRUSH ParentBrush(HWND control, HDC dc, UINT message, int defaultBackground)
{
    SetTextColor(dc, GetSysColor(IsWindowEnabled(control) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SetBkColor(dc, GetSysColor(defaultBackground));
    HWND parent = GetParent(control);
    HBRUSH brush = parent != nullptr ? reinterpret_cast<HBRUSH>(SendMessageA(
                                           parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)))
                                     : nullptr;
    return brush != nullptr ? brush : GetSysColorBrush(defaultBackground);
}

HWND OpenLabelEditor(HWND control, const RECT& rect, const std::string& text, HFONT font, WNDPROC procedure,
                     WNDPROC& previous)
{
    HWND edit = CreateWindowExA(0, "Edit", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect.left,
                                rect.top, rect.right - rect.left, rect.bottom - rect.top, control, nullptr, nullptr,
                                nullptr);
    if (edit == nullptr)
        return nullptr;
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
    return edit;
}

void RegisterControlClass(LPCSTR name, WNDPROC procedure, UINT style, LPCSTR cursor, int background)
{
    WNDCLASSA windowClass{};
    windowClass.style = style | CS_GLOBALCLASS;
    windowClass.lpfnWndProc = procedure;
    windowClass.cbWndExtra = sizeof(void*);
    windowClass.hCursor = LoadSystemCursor(cursor);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(background + 1));
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
}

bool FontMessage(HWND control, HFONT& font, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer)
{
    if (message == WM_SETFONT) {
        font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(control, nullptr, TRUE);
        *answer = 0;
        return true;
    }
    if (message == WM_GETFONT) {
        *answer = reinterpret_cast<LRESULT>(font);
        return true;
    }
    return false;
}

UINT FontHeight(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return static_cast<UINT>(metrics.tmHeight > 0 ? metrics.tmHeight : 1);
}

std::string WindowText(HWND window)
{
    int length = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int copied = GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(copied));
    return text;
}

std::optional<TypeAhead::Search> TypeAhead::Type(WPARAM character, DWORD time)
{
    constexpr DWORD pause = 1000;
    if (m_typed.empty() || time - m_last > pause)
        m_typed.clear();
    if (character < 0x20 || character == 0x7F || (character == ' ' && m_typed.empty()))
        return std::nullopt;
    m_last = time;
    m_typed.push_back(static_cast<char>(character));
    const bool repeated = m_typed.find_first_not_of(m_typed.front()) == std::string::npos;
    if (repeated)
        return Search{m_typed.substr(0, 1), true};
    return Search{m_typed, false};
}

int FindByPrefix(int count, int start, const std::string& prefix, const std::function<std::string(int)>& textOf)
{
    auto lower = [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); };
    for (int step = 0; step < count; ++step) {
        const int item = ((start % count) + count + step) % count;
        const std::string text = textOf(item);
        if (text.size() >= prefix.size() &&
            std::equal(prefix.begin(), prefix.end(), text.begin(), [&](char a, char b) { return lower(a) == lower(b); }))
            return item;
    }
    return -1;
}

PaintScope::PaintScope(HWND window, HFONT font) : m_window(window)
{
    BeginPaint(window, &m_paint);
    if (font != nullptr)
        m_previousFont = SelectObject(m_paint.hdc, font);
}

PaintScope::~PaintScope()
{
    if (m_previousFont != nullptr)
        SelectObject(m_paint.hdc, m_previousFont);
    EndPaint(m_window, &m_paint);
}

RECT PaintScope::Client() const
{
    RECT client{};
    GetClientRect(m_window, &client);
    return client;
}

void RegisterStandardControls()
{
    static const bool registered = [] {
        RegisterButton();
        RegisterStatic();
        RegisterScrollBar();
        RegisterEdit();
        RegisterListBox();
        RegisterComboBox();
        RegisterComboBoxEx();
        RegisterToolBar();
        RegisterToolTip();
        RegisterHeader();
        RegisterListView();
        RegisterTreeView();
        RegisterTabControl();
        return true;
    }();
    (void)registered;
}

// The layer's controls exist from the moment the library is loaded, as the
// platform's do.
const bool standardControls = (RegisterStandardControls(), true);

}  // namespace controls
