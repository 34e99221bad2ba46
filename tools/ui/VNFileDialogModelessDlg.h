// The file dialog of a modeless file dialog's thread: it moves its frame into
// the host as a child control and tells the thread when it is ready.
#pragma once

#include "tools/ui/VNFileDialog.h"

class CVNFileDialogModelessThread;

class CVNFileDialogModelessDlg : public CVNFileDialog {

public:
    // The dialog's frame window inside the host: passes Help to the host and
    // tells the thread when another thread destroys it (its host going).
    class CVNFDMParent : public CWnd {
    public:
        HWND m_hWndHost = nullptr;
        CVNFileDialogModelessThread* m_pThread = nullptr;

    protected:
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    };

    CVNFileDialogModelessDlg(CVNFileDialogModelessThread* thread, BOOL open, LPCTSTR filter, DWORD filterOptions,
                             LPCTSTR fileName, DWORD flags, LPCTSTR defaultExtension);

    BOOL OnInitDialog() override;

protected:
    void OnInitDone() override;

    CVNFDMParent m_wndParent;
    CVNFileDialogModelessThread* m_pThread;
};
