/*
 * Makes an MDI frame own a client window and answer for whichever child is active in it. The
 * active child is not cached here: MDIGetActive asks the client each time, and the lookups of
 * frame, view and command target build on that answer, falling back to the frame itself.
 */
#include "platform/ui/DocView.h"

#include "MDIClient.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const
{
    // Without a client the result is null and the maximized flag is left unwritten.
    if (m_hWndMDIClient == nullptr)
        return nullptr;
    auto child = reinterpret_cast<HWND>(
        ::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(child));
}

void CMDIFrameWnd::MDIActivate(CWnd* child)
{
    ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->GetSafeHwnd()), 0);
}

void CMDIFrameWnd::MDINext()
{
    ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child != nullptr ? static_cast<CFrameWnd*>(child) : this;
}

CView* CMDIFrameWnd::GetActiveView() const
{
    CMDIChildWnd* child = MDIGetActive();
    return child != nullptr ? child->GetActiveView() : m_pViewActive;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    // The active child gets the command first; the frame's own handlers run only if the child
    // leaves it unhandled.
    CMDIChildWnd* child = MDIGetActive();
    if (child != nullptr && child->OnCmdMsg(id, code, extra, info))
        return TRUE;
    return CFrameWnd::OnCmdMsg(id, code, extra, info);
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*)
{
    // The class must exist before the window is created from it; further frames can repeat this
    // call, since registration runs once.
    RegisterMDIClientClass();
    m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, MDI_CLIENT_CLASS, nullptr,
                                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0, m_hWnd,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)), nullptr,
                                        nullptr);
    return m_hWndMDIClient != nullptr;
}
