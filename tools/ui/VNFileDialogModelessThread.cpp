#include "tools/ui/VNFileDialogModelessThread.h"

#include "platform/Handles.h"
#include "platform/Threads.h"
#include "tools/ui/VNFileDialogModeless.h"

VNFileDialogModelessLink::VNFileDialogModelessLink() : ready(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

VNFileDialogModelessLink::~VNFileDialogModelessLink()
{
    if (ready != nullptr)
        ::CloseHandle(ready);
}

void VNFileDialogModelessLink::Abandon()
{
    abandoned = true;
    // A thread without its id yet has no queue: it sees the flag instead.
    if (thread != nullptr && threadId != 0)
        ::PostThreadMessageA(threadId, WM_QUIT, 0, 0);
}

CVNFileDialogModelessThread::CVNFileDialogModelessThread(std::shared_ptr<VNFileDialogModelessLink> link, HWND host,
                                                         int controlId, BOOL open, LPCTSTR filter,
                                                         DWORD filterOptions, LPCTSTR fileName, DWORD flags,
                                                         LPCTSTR defaultExtension)
    : m_nControlId(controlId), m_hWndHost(host),
      m_dlg(this, open, filter, filterOptions, fileName, flags, defaultExtension), m_pLink(std::move(link))
{
    m_pLink->thread = this;
}

CVNFileDialogModelessThread::~CVNFileDialogModelessThread()
{
    std::lock_guard guard(m_pLink->lock);
    m_pLink->thread = nullptr;
    m_pLink->frame = nullptr;
    ::SetEvent(m_pLink->ready);
}

BOOL CVNFileDialogModelessThread::InitInstance()
{
    MSG ignored;
    ::PeekMessageA(&ignored, nullptr, 0, 0, PM_NOREMOVE);  // the queue WM_QUIT can reach
    bool abandoned = false;
    {
        std::lock_guard guard(m_pLink->lock);
        m_pLink->threadId = ::GetCurrentThreadId();
        abandoned = m_pLink->abandoned;
    }
    SendResult(abandoned ? -1 : m_dlg.DoModal());
    m_pMainWnd = nullptr;
    return FALSE;
}

void CVNFileDialogModelessThread::SendResult(INT_PTR result)
{
    {
        std::lock_guard guard(m_pLink->lock);
        if (m_pLink->abandoned || m_bHostGone)
            return;
        m_pLink->answering = true;
    }
    if (::IsWindow(m_hWndHost))
        ::SendMessageA(m_hWndHost, WM_VNFILEDIALOGMODELESS, static_cast<WPARAM>(result), 0);
    std::lock_guard guard(m_pLink->lock);
    m_pLink->answering = false;
}

void CVNFileDialogModelessThread::OnDialogReady(HWND frame)
{
    std::lock_guard guard(m_pLink->lock);
    m_pLink->frame = frame;
    ::SetEvent(m_pLink->ready);
}

void CVNFileDialogModelessThread::OnHostGone()
{
    m_bHostGone = true;
}
