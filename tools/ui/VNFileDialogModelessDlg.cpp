#include "tools/ui/VNFileDialogModelessDlg.h"

#include "tools/ui/VNFileDialogModelessThread.h"

CVNFileDialogModelessDlg::CVNFileDialogModelessDlg(CVNFileDialogModelessThread* thread, BOOL open, LPCTSTR filter,
                                                   DWORD filterOptions, LPCTSTR fileName, DWORD flags,
                                                   LPCTSTR defaultExtension)
    : CVNFileDialog(open, filter, filterOptions, fileName, flags, defaultExtension, nullptr), m_pThread(thread)
{
}

// The object is the explorer child; its parent is the dialog's frame, which
// becomes a plain child control of the host.
BOOL CVNFileDialogModelessDlg::OnInitDialog()
{
    HWND frame = ::GetParent(m_hWnd);
    ::SetWindowLongA(frame, GWL_STYLE, WS_CHILD | WS_CLIPSIBLINGS);
    ::SetParent(frame, m_pThread->m_hWndHost);
    ::SetWindowLongA(frame, GWL_EXSTYLE, ::GetWindowLongA(frame, GWL_EXSTYLE) & ~WS_EX_DLGMODALFRAME);
    ::SetWindowPos(frame, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ::SetWindowLongA(frame, GWL_ID, m_pThread->m_nControlId);
    CVNFileDialog::OnInitDialog();
    HWND sizeGrip = ::FindWindowExA(frame, nullptr, "ScrollBar", nullptr);
    if (sizeGrip != nullptr)
        ::ShowWindow(sizeGrip, SW_HIDE);
    return TRUE;
}

void CVNFileDialogModelessDlg::OnInitDone()
{
    HWND frame = ::GetParent(m_hWnd);
    m_wndParent.m_hWndHost = m_pThread->m_hWndHost;
    m_wndParent.m_pThread = m_pThread;
    m_wndParent.SubclassWindow(frame);
    m_pThread->m_pMainWnd = &m_wndParent;
    m_pThread->OnDialogReady(frame);
}
