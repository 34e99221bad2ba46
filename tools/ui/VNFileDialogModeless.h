// CVNFileDialogModeless: a file dialog embedded in a host window as a child
// control, running modally on a thread of its own so that the host stays
// responsive. Create starts the thread and waits (pumping the host thread's
// messages) until the dialog is ready; its frame window then lives in the
// host under the given control id. When the dialog ends, the host is sent
// WM_VNFILEDIALOGMODELESS with wParam IDOK, IDCANCEL or -1 (its loop was
// ended by WM_QUIT or its frame destroyed); the getters answer only while the
// host handles that message. Help in the dialog posts WM_COMMAND IDHELP to
// the host, with the frame window as lParam.
#pragma once

#include "tools/PathEx.h"
#include "tools/VNTools.h"

#include "platform/Collections.h"
#include "platform/ui/Wnd.h"

#include <memory>

constexpr UINT WM_VNFILEDIALOGMODELESS = WM_APP + 8;

struct VNFileDialogModelessLink;

class VNTOOLS_API CVNFileDialogModeless : public CWnd {

public:
    // The texts are not copied: they must stay valid until Create.
    CVNFileDialogModeless(BOOL open, LPCTSTR filter, DWORD filterOptions, LPCTSTR fileName, DWORD flags,
                          LPCTSTR defaultExtension);
    ~CVNFileDialogModeless() override;
    CVNFileDialogModeless(const CVNFileDialogModeless&) = delete;
    CVNFileDialogModeless& operator=(const CVNFileDialogModeless&) = delete;

    virtual BOOL Create(CWnd* host, UINT controlId);
    // Class, name, style, rectangle and context are not used. FALSE when the
    // thread cannot be made, the dialog is not ready within the time limit
    // of silence, or the host went away meanwhile: then nothing is left of
    // the dialog.
    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* host, UINT controlId,
                void* context) override;
    // Ends the dialog (WM_QUIT to its thread, whose window it is) and lets
    // go of its frame.
    BOOL DestroyWindow() override;

    CPathEx GetPathName() const;
    CPathEx GetFileName() const;
    CPathEx GetFileExt() const;
    CPathEx GetFileTitle() const;
    POSITION GetStartPosition() const;
    CPathEx GetNextPathName(POSITION& position) const;
    int GetReadOnlyPref() const;

    // Milliseconds without a message after which Create gives up.
    static constexpr DWORD START_TIME_LIMIT = 5000;

protected:
    CWnd* m_pHost = nullptr;
    BOOL m_bOpen;
    LPCTSTR m_lpszFilter;
    DWORD m_dwFilterOptions;
    LPCTSTR m_lpszFileName;
    DWORD m_dwFlags;
    LPCTSTR m_lpszDefExt;
    // Shared with the dialog thread, which may end first.
    std::shared_ptr<VNFileDialogModelessLink> m_pLink;

private:
    void WaitForDialog(HWND host) const;
    void EndDialogThread();
};
