/*
 * Creates MDI child frames inside the client window of a CMDIFrameWnd and relays activation
 * between them and that client. Requests to activate or destroy go as messages to the parent
 * window, which decides which child is active. The answer comes back as WM_MDIACTIVATE, and
 * OnMDIActivate then passes activation on to the view.
 */
#include "platform/ui/DocView.h"

#include "platform/ui/WinThread.h"

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

const msg::MessageMap& CMDIChildWnd::Messages()
{
    static const auto map = msg::map<CMDIChildWnd>(CFrameWnd::Messages(),
                                                   msg::onMouseActivate(&CMDIChildWnd::OnMouseActivate),
                                                   msg::message(WM_MDIACTIVATE, &CMDIChildWnd::OnMDIActivate));
    return map;
}

const msg::MessageMap& CMDIChildWnd::GetMessageMap() const
{
    return Messages();
}

BOOL CMDIChildWnd::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CMDIFrameWnd* parent,
                          CCreateContext* context)
{
    if (parent == nullptr && AfxGetApp() != nullptr)
        parent = dynamic_cast<CMDIFrameWnd*>(AfxGetApp()->m_pMainWnd);
    // The child is created with the client window as its parent, so creation fails until the frame
    // has made its client.
    if (parent == nullptr || parent->m_hWndMDIClient == nullptr)
        return FALSE;
    m_strTitle = title != nullptr ? title : "";
    CRect place(rect);
    if (place.left == CW_USEDEFAULT) {
        // Cascaded over two thirds of the client area.
        CRect client;
        ::GetClientRect(parent->m_hWndMDIClient, &client);
        // Each window already in the client shifts the new one by 20 pixels both ways. With two
        // present and a client of 900 by 600, the rectangle runs from (40, 40) to (640, 440).
        int offset = 0;
        for (HWND child = ::GetWindow(parent->m_hWndMDIClient, GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT))
            offset += 20;
        place = CRect(offset, offset, offset + client.Width() * 2 / 3, offset + client.Height() * 2 / 3);
    }
    style |= WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_CLIPSIBLINGS;
    // WS_VISIBLE is masked out only for this call. The test below still sees it in style, so a
    // visible child is shown and activated in one step once its window exists.
    if (!CreateEx(0, className, title, style & ~WS_VISIBLE, place.left, place.top, place.Width(), place.Height(),
                  parent->m_hWndMDIClient, nullptr, context))
        return FALSE;
    if (style & WS_VISIBLE)
        ActivateFrame();
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT, DWORD style, CWnd* parent, CCreateContext* context)
{
    // CW_USEDEFAULT as the left edge selects the cascade in Create; the zero right and bottom are
    // then never used.
    CRect place(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);
    return Create(nullptr, nullptr, style & ~WS_POPUP, place, dynamic_cast<CMDIFrameWnd*>(parent), context);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    HWND client = ::GetParent(m_hWnd);
    return dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(client != nullptr ? ::GetParent(client) : nullptr));
}

void CMDIChildWnd::MDIActivate()
{
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIDestroy()
{
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::ActivateFrame(int showCommand)
{
    ShowWindow(showCommand == -1 ? SW_SHOW : showCommand);
    MDIActivate();
}

int CMDIChildWnd::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message)
{
    int answer = CWnd::OnMouseActivate(desktop, hitTest, message);
    if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT)
        MDIActivate();
    return answer;
}

LRESULT CMDIChildWnd::OnMDIActivate(WPARAM, LPARAM lParam)
{
    // The client sends this message to the child losing activation as well as to the one gaining
    // it, with the gaining window in lParam both times. The loser stops here.
    if (reinterpret_cast<HWND>(lParam) != m_hWnd)
        return 0;
    if (CView* view = GetActiveView())
        view->OnActivateView(TRUE, view, view);
    return 0;
}
