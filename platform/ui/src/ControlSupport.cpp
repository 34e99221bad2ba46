#include "ControlSupport.h"

#include "platform/Text.h"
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

namespace {

// How many bytes a character of the ANSI code page beginning with lead may
// have at most: by its lead byte in UTF-8, two in a double-byte code page.
size_t LongestCharacter(unsigned char lead)
{
    if (GetACP() != CP_UTF8)
        return 2;
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

// Whether a byte may stand after the first of a character: only UTF-8's
// continuation bytes there; a double-byte code page's trail bytes take ASCII
// values too.
bool CanFollowLead(unsigned char byte)
{
    return GetACP() != CP_UTF8 || (byte & 0xC0) == 0x80;
}

bool IsWholeCharacter(const std::string& bytes)
{
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0) > 0;
}

// Whether text is one character written again and again.
bool Repeats(const std::string& text, const std::string& character)
{
    if (text.size() % character.size() != 0)
        return false;
    for (size_t at = 0; at < text.size(); at += character.size())
        if (text.compare(at, character.size(), character) != 0)
            return false;
    return true;
}

}  // namespace

std::string TypedCharacter::Add(WPARAM byte)
{
    if (byte > 0xFF)
        return {};
    if (!m_bytes.empty() && !CanFollowLead(static_cast<unsigned char>(byte)))
        m_bytes.clear();
    if (m_bytes.empty() && byte < 0x80)
        return std::string(1, static_cast<char>(byte));
    m_bytes.push_back(static_cast<char>(byte));
    std::string whole;
    if (IsWholeCharacter(m_bytes))
        whole.swap(m_bytes);
    else if (m_bytes.size() >= LongestCharacter(static_cast<unsigned char>(m_bytes.front())))
        m_bytes.clear();  // begins no character of the code page
    return whole;
}

std::optional<TypeAhead::Search> TypeAhead::Type(WPARAM character, DWORD time)
{
    constexpr DWORD pause = 1000;
    if (m_typed.empty() || time - m_last > pause)
        m_typed.clear();
    if (character < 0x20 || character == 0x7F || (character == ' ' && m_typed.empty()))
        return std::nullopt;
    const std::string whole = m_character.Add(character);
    if (whole.empty())
        return std::nullopt;
    m_last = time;
    if (m_typed.empty())
        m_first = whole;
    m_typed += whole;
    if (Repeats(m_typed, m_first))
        return Search{m_first, true};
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
