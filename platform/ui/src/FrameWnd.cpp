#include "platform/ui/DocView.h"

#include "platform/ResourceChain.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinThread.h"

#include "ResourceText.h"

#include <algorithm>
#include <cstdint>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

namespace {

// The framework's control bars (tool bars, status bars) take ids from here up to the panes.
constexpr UINT controlBarFirst = 0xE800;
constexpr UINT controlBarLast = 0xE8FF;

bool IsControlBar(HWND child)
{
    auto id = static_cast<UINT>(::GetDlgCtrlID(child));
    return id >= controlBarFirst && id <= controlBarLast && ::IsWindowVisible(child);
}

// The keys a frame of controls takes as a dialog does; the others (arrows,
// Escape, Enter in a list) stay the controls'.
bool IsDialogKey(const MSG& message)
{
    switch (message.message) {
    case WM_CHAR:
    case WM_SYSCHAR: return true;
    case WM_KEYDOWN:
        return message.wParam == VK_TAB ||
               (message.wParam == VK_RETURN &&
                (::SendMessageA(message.hwnd, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0);
    default: return false;
    }
}

// A pane: a child of the frame that takes the focus itself or holds controls
// that do; buttons and control bars are no panes.
bool IsPane(HWND child)
{
    const auto style = static_cast<DWORD>(::GetWindowLongA(child, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongA(child, GWL_EXSTYLE));
    return ::IsWindowVisible(child) && ::IsWindowEnabled(child) && !IsControlBar(child) &&
           ((style & WS_TABSTOP) != 0 || (exStyle & WS_EX_CONTROLPARENT) != 0) &&
           (::SendMessageA(child, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) == 0;
}

}  // namespace

const msg::MessageMap& CFrameWnd::Messages()
{
    static const auto map = msg::map<CFrameWnd>(
        CWnd::Messages(), msg::onCreate(&CFrameWnd::OnCreate), msg::onSize(&CFrameWnd::OnSize),
        msg::onFocus(WM_SETFOCUS, &CFrameWnd::OnSetFocus), msg::on(WM_CLOSE, &CFrameWnd::OnClose),
        msg::on(WM_DESTROY, &CFrameWnd::OnDestroy), msg::onInitMenuPopup(&CFrameWnd::OnInitMenuPopup));
    return map;
}

const msg::MessageMap& CFrameWnd::GetMessageMap() const
{
    return Messages();
}

BOOL CFrameWnd::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent,
                       LPCTSTR menuName, DWORD exStyle, CCreateContext* context)
{
    HMENU menu = nullptr;
    if (menuName != nullptr) {
        menu = ::LoadMenuA(AfxFindResourceHandle(menuName, RT_MENU), menuName);
        if (menu == nullptr)
            return FALSE;
    }
    m_strTitle = title != nullptr ? title : "";
    HWND window = nullptr;
    if (CreateEx(exStyle, className, title, style, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr, menu, context))
        window = m_hWnd;
    if (window == nullptr && menu != nullptr)
        ::DestroyMenu(menu);
    return window != nullptr;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    CString strings = LoadResourceText(resourceId);
    int end = strings.Find('\n');
    m_strTitle = end >= 0 ? strings.Left(end) : strings;
    LPCSTR menuName = MAKEINTRESOURCEA(resourceId);
    HMENU menu = ::LoadMenuA(AfxFindResourceHandle(menuName, RT_MENU), menuName);
    if (CreateEx(0, nullptr, m_strTitle, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                 parent != nullptr ? parent->m_hWnd : nullptr, menu, context))
        return TRUE;
    if (menu != nullptr)
        ::DestroyMenu(menu);
    return FALSE;
}

CView* CFrameWnd::GetActiveView() const
{
    return m_pViewActive;
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify)
{
    CView* old = m_pViewActive;
    if (view == old)
        return;
    m_pViewActive = view;
    if (notify && old != nullptr)
        old->OnActivateView(FALSE, view, old);
    if (notify && view != nullptr)
        view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* view = GetActiveFrame()->GetActiveView();
    return view != nullptr ? view->GetDocument() : nullptr;
}

void CFrameWnd::RecalcLayout(BOOL)
{
    CRect client;
    GetClientRect(&client);
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!IsControlBar(child))
            continue;
        CRect bar;
        ::GetWindowRect(child, &bar);
        ::SetWindowPos(child, nullptr, client.left, client.top, client.Width(), bar.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        client.top += bar.Height();
    }
    if (HWND pane = ::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST)))
        ::SetWindowPos(pane, nullptr, client.left, client.top, client.Width(), std::max(0, client.Height()),
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFrameWnd::ActivateFrame(int showCommand)
{
    if (showCommand == -1)
        showCommand = ::IsIconic(m_hWnd) ? SW_RESTORE : SW_SHOW;
    ShowWindow(showCommand);
    ::BringWindowToTop(m_hWnd);
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL makeVisible)
{
    CView* first = dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST))));
    if (GetActiveView() == nullptr && first != nullptr)
        SetActiveView(first, FALSE);
    if (document != nullptr) {
        for (CView* view : std::vector<CView*>(document->GetViews()))
            if (view->GetParentFrame() == this)
                view->OnInitialUpdate();
    } else if (first != nullptr) {
        first->OnInitialUpdate();
    }
    OnUpdateFrameTitle(TRUE);
    if (!makeVisible)
        return;
    ActivateFrame();
    if (CView* view = GetActiveView())
        view->OnActivateView(TRUE, view, view);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    CDocument* document = GetActiveDocument();
    CString title = m_strTitle;
    if (addToTitle && (GetStyle() & FWS_ADDTOTITLE) && document != nullptr && !document->GetTitle().IsEmpty())
        title = m_strTitle.IsEmpty() ? document->GetTitle() : document->GetTitle() + " - " + m_strTitle;
    CString current;
    GetWindowText(current);
    if (current != title)
        SetWindowText(title);
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    if (context == nullptr || context->m_pNewViewClass == nullptr)
        return nullptr;
    CObject* object = context->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(object);
    if (view == nullptr) {
        delete object;
        return nullptr;
    }
    // A view whose window was made deletes itself when that fails.
    if (!view->CreateEx(WS_EX_CLIENTEDGE, nullptr, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), context))
        return nullptr;
    return view;
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    if (m_pViewActive != nullptr && m_pViewActive->OnCmdMsg(id, code, extra, info))
        return TRUE;
    if (CWnd::OnCmdMsg(id, code, extra, info))
        return TRUE;
    // A child frame leaves the application to the frame around it.
    if (GetStyle() & WS_CHILD)
        return FALSE;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(id, code, extra, info);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* message)
{
    if (m_hWnd == nullptr || ::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST)) != nullptr ||
        !::IsChild(m_hWnd, message->hwnd))
        return FALSE;
    if (message->message == WM_KEYDOWN && message->wParam == VK_F6) {
        FocusNextPane(::GetKeyState(VK_SHIFT) < 0);
        return TRUE;
    }
    return IsDialogKey(*message) && ::IsDialogMessageA(m_hWnd, message);
}

void CFrameWnd::FocusNextPane(bool previous)
{
    std::vector<HWND> panes;
    const HWND focus = ::GetFocus();
    // Outside every pane, the first one is next and the last one previous.
    size_t current = SIZE_MAX;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!IsPane(child))
            continue;
        if (child == focus || ::IsChild(child, focus))
            current = panes.size();
        panes.push_back(child);
    }
    if (panes.empty())
        return;
    const size_t count = panes.size();
    if (current == SIZE_MAX)
        current = previous ? 0 : count - 1;
    HWND pane = panes[(current + (previous ? count - 1 : 1)) % count];
    if ((::GetWindowLongA(pane, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0)
        if (HWND first = ::GetNextDlgTabItem(pane, nullptr, FALSE))
            pane = first;
    ::SetFocus(pane);
}

void CFrameWnd::PostNcDestroy()
{
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    delete this;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    if (!OnCreateClient(create, static_cast<CCreateContext*>(create->lpCreateParams)))
        return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    return context == nullptr || context->m_pNewViewClass == nullptr || CreateView(context) != nullptr;
}

void CFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* oldWindow)
{
    if (m_pViewActive != nullptr && m_pViewActive->m_hWnd != nullptr)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(oldWindow);
}

void CFrameWnd::OnClose()
{
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) {
        if (!app->SaveAllModified())
            return;
        HWND window = m_hWnd;
        app->CloseAllDocuments(FALSE);
        // Closing the documents may have destroyed this frame already.
        if (::IsWindow(window))
            DestroyWindow();
        return;
    }
    CDocument* document = GetActiveDocument();
    if (document != nullptr && !document->CanCloseFrame(this))
        return;
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this)
        ::PostQuitMessage(0);
    CWnd::OnDestroy();
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL systemMenu)
{
    if (systemMenu || popup == nullptr)
        return;
    CCmdUI state;
    state.m_pMenu = popup;
    state.m_nIndexMax = popup->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
            continue;  // separators and nested popups
        // The system's commands are not the program's to disable.
        state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        // An update may have added or removed items (the recent-file list does).
        state.m_nIndexMax = popup->GetMenuItemCount();
    }
}
