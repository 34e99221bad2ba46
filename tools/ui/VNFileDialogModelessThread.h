// The thread of a modeless file dialog and what it shares with the host's
// side.
#pragma once

#include "tools/ui/VNFileDialogModelessDlg.h"

#include "platform/ui/WinThread.h"

#include <memory>
#include <mutex>

// Either side may end first: the host's side gives the dialog up at any time
// (WM_QUIT to the thread, which checks the flag once it has a queue), the
// thread ends when its dialog does.
struct VNFileDialogModelessLink {
    VNFileDialogModelessLink();
    ~VNFileDialogModelessLink();
    VNFileDialogModelessLink(const VNFileDialogModelessLink&) = delete;
    VNFileDialogModelessLink& operator=(const VNFileDialogModelessLink&) = delete;

    // Gives the dialog up (lock held).
    void Abandon();

    std::mutex lock;
    // Manual reset: set when the dialog is ready, or when the thread ends
    // without one.
    HANDLE ready = nullptr;
    CVNFileDialogModelessThread* thread = nullptr;  // while it runs
    DWORD threadId = 0;                             // once it has a queue
    HWND frame = nullptr;                           // once the dialog is ready
    bool abandoned = false;
    // The host is handling the result message: the dialog may be read.
    bool answering = false;
};

class CVNFileDialogModelessThread : public CWinThread {

public:
    CVNFileDialogModelessThread(std::shared_ptr<VNFileDialogModelessLink> link, HWND host, int controlId, BOOL open,
                                LPCTSTR filter, DWORD filterOptions, LPCTSTR fileName, DWORD flags,
                                LPCTSTR defaultExtension);
    ~CVNFileDialogModelessThread() override;

    BOOL InitInstance() override;

    // On the dialog thread, from the dialog.
    void OnDialogReady(HWND frame);
    void OnHostGone();

    const int m_nControlId;
    const HWND m_hWndHost;
    CVNFileDialogModelessDlg m_dlg;

private:
    void SendResult(INT_PTR result);

    std::shared_ptr<VNFileDialogModelessLink> m_pLink;
    bool m_bHostGone = false;
};
