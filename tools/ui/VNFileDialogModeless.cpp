#include "tools/ui/VNFileDialogModeless.h"

#include "tools/ui/VNFileDialogModelessThread.h"

#include <new>

namespace {

// Every kind of message wakes the wait: input, posted and sent messages,
// timers and painting.
constexpr DWORD WAKE_ON_ANY_MESSAGE = 0xFF;

}  // namespace

CVNFileDialogModeless::CVNFileDialogModeless(BOOL open, LPCTSTR filter, DWORD filterOptions, LPCTSTR fileName,
                                             DWORD flags, LPCTSTR defaultExtension)
    : m_bOpen(open), m_lpszFilter(filter), m_dwFilterOptions(filterOptions), m_lpszFileName(fileName),
      m_dwFlags(flags), m_lpszDefExt(defaultExtension)
{
}

CVNFileDialogModeless::~CVNFileDialogModeless()
{
    EndDialogThread();
}

BOOL CVNFileDialogModeless::Create(CWnd* host, UINT controlId)
{
    return Create(nullptr, nullptr, 0, RECT{}, host, controlId, nullptr);
}

BOOL CVNFileDialogModeless::Create(LPCTSTR, LPCTSTR, DWORD, const RECT&, CWnd* host, UINT controlId, void*)
{
    if (host == nullptr || !::IsWindow(host->m_hWnd))
        return FALSE;
    EndDialogThread();
    auto link = std::make_shared<VNFileDialogModelessLink>();
    if (link->ready == nullptr)
        return FALSE;
    auto* thread = new (std::nothrow)
        CVNFileDialogModelessThread(link, host->m_hWnd, static_cast<int>(controlId), m_bOpen, m_lpszFilter,
                                    m_dwFilterOptions, m_lpszFileName, m_dwFlags, m_lpszDefExt);
    if (thread == nullptr)
        return FALSE;
    m_pHost = host;
    if (!thread->CreateThread()) {
        delete thread;
        return FALSE;
    }
    // From here on the thread may end, and delete itself, at any time.
    m_pLink = link;
    WaitForDialog(host->m_hWnd);
    std::lock_guard guard(link->lock);
    if (link->thread != nullptr && ::IsWindow(link->frame) && ::IsWindow(host->m_hWnd)) {
        Attach(link->frame);
        return TRUE;
    }
    link->Abandon();
    return FALSE;
}

// Answers the host thread's messages meanwhile, so that the dialog can send
// to the host while it starts; stops early when the host goes away.
void CVNFileDialogModeless::WaitForDialog(HWND host) const
{
    HANDLE ready = m_pLink->ready;
    while (::MsgWaitForMultipleObjects(1, &ready, FALSE, START_TIME_LIMIT, WAKE_ON_ANY_MESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG message;
        if (!::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            continue;
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
        if (!::IsWindow(host))
            return;
    }
}

BOOL CVNFileDialogModeless::DestroyWindow()
{
    BOOL had = m_hWnd != nullptr;
    EndDialogThread();
    return had;
}

// The frame is the dialog thread's window: that thread destroys it when its
// dialog ends.
void CVNFileDialogModeless::EndDialogThread()
{
    if (m_pLink) {
        std::lock_guard guard(m_pLink->lock);
        m_pLink->Abandon();
    }
    m_pLink.reset();
    if (m_hWnd != nullptr)
        Detach();
}

namespace {

// The dialog while the host handles the result message, else nullptr.
const CVNFileDialog* AnsweringDialog(VNFileDialogModelessLink* link)
{
    if (link == nullptr)
        return nullptr;
    std::lock_guard guard(link->lock);
    return link->answering && link->thread != nullptr ? &link->thread->m_dlg : nullptr;
}

CPathEx AnsweredPath(VNFileDialogModelessLink* link, CString (CFileDialog::*answer)() const)
{
    const CVNFileDialog* dialog = AnsweringDialog(link);
    return dialog != nullptr ? CPathEx((dialog->*answer)()) : CPathEx();
}

}  // namespace

CPathEx CVNFileDialogModeless::GetPathName() const
{
    return AnsweredPath(m_pLink.get(), &CFileDialog::GetPathName);
}

CPathEx CVNFileDialogModeless::GetFileName() const
{
    return AnsweredPath(m_pLink.get(), &CFileDialog::GetFileName);
}

CPathEx CVNFileDialogModeless::GetFileExt() const
{
    return AnsweredPath(m_pLink.get(), &CFileDialog::GetFileExt);
}

CPathEx CVNFileDialogModeless::GetFileTitle() const
{
    return AnsweredPath(m_pLink.get(), &CFileDialog::GetFileTitle);
}

POSITION CVNFileDialogModeless::GetStartPosition() const
{
    const CVNFileDialog* dialog = AnsweringDialog(m_pLink.get());
    return dialog != nullptr ? dialog->GetStartPosition() : nullptr;
}

CPathEx CVNFileDialogModeless::GetNextPathName(POSITION& position) const
{
    const CVNFileDialog* dialog = AnsweringDialog(m_pLink.get());
    if (dialog == nullptr) {
        position = nullptr;
        return CPathEx();
    }
    return CPathEx(dialog->GetNextPathName(position));
}

int CVNFileDialogModeless::GetReadOnlyPref() const
{
    const CVNFileDialog* dialog = AnsweringDialog(m_pLink.get());
    return dialog != nullptr ? dialog->GetReadOnlyPref() : FALSE;
}
