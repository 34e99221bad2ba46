#include "tools/ui/VNFileDialogModelessDlg.h"

#include "tools/ui/VNFileDialogModelessThread.h"

BOOL CVNFileDialogModelessDlg::CVNFDMParent::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(static_cast<DWORD>(wParam)) == pshHelp) {
        ::PostMessageA(m_hWndHost, WM_COMMAND, MAKEWPARAM(IDHELP, 0), reinterpret_cast<LPARAM>(m_hWnd));
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

// The dialog destroys its frame itself, not while answering another thread:
// a destruction sent from another thread is the host's, which must not hear
// from the dialog any more.
LRESULT CVNFileDialogModelessDlg::CVNFDMParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY && ::InSendMessage())
        m_pThread->OnHostGone();
    return CWnd::WindowProc(message, wParam, lParam);
}
