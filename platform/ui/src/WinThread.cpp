#include "platform/ui/WinThread.h"

#include "platform/ui/Wnd.h"

#include "platform/Handles.h"
#include "platform/Threads.h"

#include <future>
#include <memory>

namespace {

thread_local CWinThread* threadObject = nullptr;
thread_local MSG lastMessage{};
// Distinguishes a mouse move that moved from one that did not.
thread_local POINT lastMovePoint{-1, -1};

// Holds the new thread back until its creator has stored its handle and id.
struct ThreadStart {
    CWinThread* thread;
    std::future<void> go;
};

DWORD RunFrameworkThread(LPVOID parameter)
{
    CWinThread* thread = nullptr;
    {
        std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(parameter));
        start->go.wait();
        thread = start->thread;
    }
    // Its queue exists before its own code runs, so others can post to it at once.
    MSG none{};
    PeekMessageA(&none, nullptr, 0, 0, PM_NOREMOVE);
    threadObject = thread;
    const int code = thread->InitInstance() ? thread->Run() : thread->ExitInstance();
    threadObject = nullptr;
    if (thread->m_bAutoDelete)
        delete thread;
    return static_cast<DWORD>(code);
}

}  // namespace

CWinThread::CWinThread() = default;

CWinThread::~CWinThread()
{
    if (threadObject == this)
        threadObject = nullptr;
    if (m_hThread != nullptr)
        ::CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT stackSize, LPSECURITY_ATTRIBUTES security)
{
    std::promise<void> go;
    auto* start = new ThreadStart{this, go.get_future()};
    DWORD id = 0;
    HANDLE handle = ::CreateThread(security, stackSize, &RunFrameworkThread, start, createFlags, &id);
    if (handle == nullptr) {
        delete start;
        return FALSE;
    }
    m_hThread = handle;
    m_nThreadID = id;
    go.set_value();
    return TRUE;
}

BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::ExitInstance()
{
    return static_cast<int>(m_msgCur.wParam);
}

int CWinThread::Run()
{
    bool idle = true;
    LONG idleCount = 0;
    MSG peeked;
    for (;;) {
        while (idle && !::PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = false;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage()
{
    if (!::GetMessageA(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    lastMessage = m_msgCur;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* message)
{
    CWnd* main = GetMainWnd();
    if (AfxWalkPreTranslateTree(main != nullptr ? main->m_hWnd : nullptr, message))
        return TRUE;
    return main != nullptr && main->m_hWnd != nullptr && main->PreTranslateMessage(message);
}

BOOL CWinThread::OnIdle(LONG count)
{
    if (count == 0) {
        CWnd* main = GetMainWnd();
        if (main != nullptr && main->m_hWnd != nullptr && main->IsWindowVisible()) {
            main->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE);
        }
        return TRUE;
    }
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* message)
{
    return AfxIsIdleMessage(message);
}

CWnd* CWinThread::GetMainWnd()
{
    return m_pMainWnd;
}

void CWinThread::AttachToCurrentThread()
{
    m_nThreadID = GetCurrentThreadId();
    if (threadObject == nullptr)
        threadObject = this;
}

CWinThread* AfxGetThread()
{
    return threadObject;
}

BOOL AfxPumpMessage()
{
    if (threadObject != nullptr) {
        BOOL more = threadObject->PumpMessage();
        if (!more)
            ::PostQuitMessage(static_cast<int>(threadObject->m_msgCur.wParam));
        return more;
    }
    MSG message;
    if (!::GetMessageA(&message, nullptr, 0, 0)) {
        ::PostQuitMessage(static_cast<int>(message.wParam));
        return FALSE;
    }
    lastMessage = message;
    if (!AfxWalkPreTranslateTree(nullptr, &message)) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    return TRUE;
}

BOOL AfxIsIdleMessage(MSG* message)
{
    if (message->message == WM_MOUSEMOVE || message->message == WM_NCMOUSEMOVE) {
        bool moved = message->pt.x != lastMovePoint.x || message->pt.y != lastMovePoint.y;
        lastMovePoint = message->pt;
        return moved;
    }
    return message->message != WM_TIMER && message->message != WM_PAINT && message->message != WM_NULL;
}

MSG* AfxGetCurrentMessage()
{
    return threadObject != nullptr ? &threadObject->m_msgCur : &lastMessage;
}

BOOL AfxWalkPreTranslateTree(HWND stop, MSG* message)
{
    for (HWND window = message->hwnd; window != nullptr && window != stop; window = ::GetParent(window)) {
        CWnd* object = CWnd::FromHandlePermanent(window);
        if (object != nullptr && object->PreTranslateMessage(message))
            return TRUE;
        if (!(::GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
            break;
    }
    return FALSE;
}
