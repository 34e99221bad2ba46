/*
 * Wraps the Win32 tooltip control: each call packs its arguments into a TOOLINFO and sends it as
 * one TTM_ message. Describe builds the part that identifies the tool for the other methods. The
 * control finds a tool by window and id together, so a tool has to be updated, queried or deleted
 * with the pair it was added with. Create has to succeed before the rest, since they send to the
 * control's own window.
 */
#include "platform/ui/ToolTipCtrl.h"

#include "platform/Module.h"

TOOLINFO CToolTipCtrl::Describe(CWnd* window, UINT_PTR id)
{
    TOOLINFO info{};
    info.cbSize = sizeof(info);
    // Id 0 means the whole window is the tool: it is keyed by its own handle under its parent.
    // Another id names an area inside the window.
    if (id == 0) {
        info.uFlags = TTF_IDISHWND;
        info.hwnd = ::GetParent(window->m_hWnd);
        info.uId = reinterpret_cast<UINT_PTR>(window->m_hWnd);
    } else {
        info.hwnd = window->m_hWnd;
        info.uId = id;
    }
    return info;
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, parent != nullptr ? parent->m_hWnd : nullptr, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCTSTR text, LPCRECT rect, UINT_PTR id)
{
    TOOLINFO info = Describe(window, id);
    if (rect != nullptr)
        info.rect = *rect;
    info.lpszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CToolTipCtrl::AddTool(CWnd* window, UINT textId, LPCRECT rect, UINT_PTR id)
{
    TOOLINFO info = Describe(window, id);
    if (rect != nullptr)
        info.rect = *rect;
    info.hinst = GetModuleHandleA(nullptr);
    info.lpszText = MAKEINTRESOURCEA(textId);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR id)
{
    TOOLINFO info = Describe(window, id);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::GetText(CString& text, CWnd* window, UINT_PTR id) const
{
    constexpr int capacity = 1024;
    TOOLINFO info = Describe(window, id);
    info.lpszText = text.GetBuffer(capacity);
    // Emptied first, so a tool the control does not know yields an empty string rather than
    // leftover buffer content.
    info.lpszText[0] = '\0';
    SendMessage(TTM_GETTEXT, capacity, reinterpret_cast<LPARAM>(&info));
    text.ReleaseBuffer();
}

void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* window, UINT_PTR id)
{
    TOOLINFO info = Describe(window, id);
    info.lpszText = const_cast<LPSTR>(text);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::SetToolRect(CWnd* window, UINT_PTR id, LPCRECT rect)
{
    TOOLINFO info = Describe(window, id);
    info.rect = *rect;
    SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&info));
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFO& info, CWnd* window, UINT_PTR id) const
{
    // Asked through a copy, so the caller's structure keeps its values when the tool is not found;
    // the caller's text buffer is passed along for the control to fill.
    TOOLINFO asked = Describe(window, id);
    asked.lpszText = info.lpszText;
    BOOL found = static_cast<BOOL>(SendMessage(TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&asked)));
    if (found)
        info = asked;
    return found;
}
