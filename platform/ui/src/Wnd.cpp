#include "platform/ui/Wnd.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/WinThread.h"

#include "HandleMap.h"
#include "WindowCreation.h"
#include "WorkArea.h"

namespace {

using WindowMap = HandleMap<CWnd, HWND, &CWnd::m_hWnd>;

constexpr DWORD continueModalFlag = 0x0010;
constexpr char frameworkClassName[] = "VNAfxWnd";

// The message each nesting level of the thread's window procedure handles.
thread_local MSG currentMessage{};
// The object CreateEx names for the window about to be made.
thread_local CWnd* waitingObject = nullptr;

// The child a message from a control to its parent is about, or null.
HWND ChildOfMessage(HWND parent, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DRAWITEM:
        return wParam != 0 ? reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem : nullptr;
    case WM_MEASUREITEM:
        return wParam != 0 ? ::GetDlgItem(parent, static_cast<int>(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlID))
                           : nullptr;
    case WM_DELETEITEM:
        return reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->hwndItem;
    case WM_COMPAREITEM:
        return reinterpret_cast<COMPAREITEMSTRUCT*>(lParam)->hwndItem;
    case WM_HSCROLL:
    case WM_VSCROLL:
        return reinterpret_cast<HWND>(lParam);
    case WM_PARENTNOTIFY: {
        WORD event = LOWORD(static_cast<DWORD>(wParam));
        return event == WM_CREATE || event == WM_DESTROY ? reinterpret_cast<HWND>(lParam) : nullptr;
    }
    default:
        return IsControlColorMessage(message) ? reinterpret_cast<HWND>(lParam) : nullptr;
    }
}

ATOM RegisterFrameworkClass()
{
    static const ATOM atom = [] {
        WNDCLASSA windowClass{};
        windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = &CWnd::AfxWndProc;
        windowClass.hCursor = LoadSystemCursor(IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
        windowClass.lpszClassName = frameworkClassName;
        return RegisterClassA(&windowClass);
    }();
    return atom;
}

// Sets the thread's current message for one delivery and restores the outer one.
class CurrentMessage {
public:
    CurrentMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) : m_outer(currentMessage)
    {
        currentMessage.hwnd = window;
        currentMessage.message = message;
        currentMessage.wParam = wParam;
        currentMessage.lParam = lParam;
    }
    ~CurrentMessage() { currentMessage = m_outer; }
    CurrentMessage(const CurrentMessage&) = delete;
    CurrentMessage& operator=(const CurrentMessage&) = delete;

private:
    MSG m_outer;
};

}  // namespace

WindowCreation::WindowCreation(CWnd* window) : m_previous(waitingObject)
{
    waitingObject = window;
}

WindowCreation::~WindowCreation()
{
    waitingObject = m_previous;
}

BOOL WindowCreation::Finish(HWND window)
{
    if (window != nullptr)
        AttachLate(window);
    waitingObject = m_previous;
    return window != nullptr;
}

void WindowCreation::AttachLate(HWND window)
{
    CWnd* object = waitingObject;
    if (object == nullptr || WindowMap::FromHandlePermanent(window) != nullptr)
        return;
    waitingObject = nullptr;
    object->Attach(window);
    object->PreSubclassWindow();
    Subclass(*object, window);
}

bool WindowCreation::AttachWaiting(HWND window, WNDPROC own)
{
    CWnd* object = waitingObject;
    if (object == nullptr || WindowMap::FromHandlePermanent(window) != nullptr)
        return false;
    waitingObject = nullptr;
    object->Attach(window);
    object->PreSubclassWindow();
    object->m_pfnSuper = own;
    ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc));
    return true;
}

void WindowCreation::Subclass(CWnd& object, HWND window)
{
    auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
    if (previous != &CWnd::AfxWndProc)
        object.m_pfnSuper = previous;
}

IMPLEMENT_DYNAMIC(CWnd, CObject)

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    if (m_hWnd != nullptr && WindowMap::FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
    Detach();
}

const msg::MessageMap& CWnd::Messages()
{
    return CCmdTarget::Messages();
}

const msg::MessageMap& CWnd::GetMessageMap() const
{
    return Messages();
}

CWnd* CWnd::FromHandle(HWND window)
{
    return WindowMap::FromHandle(window);
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    return WindowMap::FromHandlePermanent(window);
}

void CWnd::DeleteTempMap()
{
    WindowMap::DeleteTemporaries();
}

BOOL CWnd::Attach(HWND window)
{
    if (window == nullptr || m_hWnd != nullptr || WindowMap::FromHandlePermanent(window) != nullptr)
        return FALSE;
    m_hWnd = window;
    WindowMap::Attach(window, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND window = m_hWnd;
    if (window != nullptr && WindowMap::FromHandlePermanent(window) == this)
        WindowMap::Detach(window);
    m_hWnd = nullptr;
    return window;
}

BOOL CWnd::SubclassWindow(HWND window)
{
    if (!::IsWindow(window) || !Attach(window))
        return FALSE;
    PreSubclassWindow();
    WindowCreation::Subclass(*this, window);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    HWND control = parent != nullptr ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return control != nullptr && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper != nullptr)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void*)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID parameter)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), parameter);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID parameter)
{
    CREATESTRUCT create{parameter, nullptr, idOrMenu, parent, height, width, y, x, static_cast<LONG>(style),
                        windowName, className, exStyle};
    if (!PreCreateWindow(create)) {
        PostNcDestroy();
        return FALSE;
    }
    WindowCreation creation(this);
    HWND window = ::CreateWindowExA(create.dwExStyle, create.lpszClass, create.lpszName,
                                    static_cast<DWORD>(create.style), create.x, create.y, create.cx, create.cy,
                                    create.hwndParent, create.hMenu, create.hInstance, create.lpCreateParams);
    BOOL attached = creation.Finish(window);
    return attached && window != nullptr && m_hWnd == window;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& create)
{
    if (create.lpszClass == nullptr) {
        RegisterFrameworkClass();
        create.lpszClass = frameworkClassName;
    }
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

BOOL CWnd::DestroyWindow()
{
    return m_hWnd != nullptr && ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* object = WindowMap::FromHandlePermanent(window);
    if (object == nullptr) {
        if (!WindowCreation::AttachWaiting(window, nullptr))
            return ::DefWindowProcA(window, message, wParam, lParam);
        object = WindowMap::FromHandlePermanent(window);
    }
    CurrentMessage current(window, message, wParam, lParam);
    LRESULT result = object->WindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY && object->m_hWnd == window) {
        object->m_pfnSuper = nullptr;
        object->Detach();
        object->PostNcDestroy();
    }
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        *result = 0;
        return lParam != 0 && OnNotify(wParam, lParam, result);
    }
    HWND child = ChildOfMessage(m_hWnd, message, wParam, lParam);
    if (child != nullptr && ReflectLastMsg(child, result))
        return TRUE;
    const msg::Entry* entry = GetMessageMap().Find(message);
    if (entry == nullptr)
        return FALSE;
    msg::Call call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    if (!entry->handler(*this, call))
        return FALSE;
    *result = call.result;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper != nullptr)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    return DefWindowProc(currentMessage.message, currentMessage.wParam, currentMessage.lParam);
}

const MSG* CWnd::GetCurrentMessage()
{
    return &currentMessage;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(static_cast<DWORD>(wParam));
    auto control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(static_cast<DWORD>(wParam));
    if (control == nullptr)
        code = CN_COMMAND;  // a menu's or an accelerator's command
    else if (ReflectLastMsg(control))
        return TRUE;
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->hwndFrom != nullptr && ReflectLastMsg(header->hwndFrom, result))
        return TRUE;
    msg::Notify notify{result, header};
    return OnCmdMsg(static_cast<UINT>(header->idFrom), msg::NotifyCode(header->code), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    msg::Call call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    const msg::MessageMap& map = GetMessageMap();
    if (message == WM_COMMAND) {
        const msg::Entry* entry = map.Find(msg::commandMessage + msg::reflectBase, HIWORD(static_cast<DWORD>(wParam)), 0);
        return entry != nullptr && entry->handler(*this, call);
    }
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        const msg::Entry* entry = map.Find(msg::notifyMessage + msg::reflectBase, msg::NotifyCode(header->code), 0);
        if (entry == nullptr)
            return FALSE;
        msg::Notify notify{result, header};
        call.extra = &notify;
        return entry->handler(*this, call);
    }
    const msg::Entry* entry = map.Find(message + msg::reflectBase);
    if (entry == nullptr || !entry->handler(*this, call))
        return FALSE;
    *result = call.result;
    return TRUE;
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result)
{
    CWnd* object = FromHandlePermanent(child);
    if (object == nullptr)
        return FALSE;
    LRESULT ignored = 0;
    MSG message = currentMessage;
    return object->OnChildNotify(message.message, message.wParam, message.lParam, result != nullptr ? result : &ignored);
}

void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler)
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        int id = ::GetDlgCtrlID(child);
        if (id == 0)
            continue;
        CCmdUI state;
        state.m_nID = static_cast<UINT>(id);
        state.m_pOther = FromHandle(child);
        // Only push buttons issue commands; a control without any keeps its state.
        auto code = static_cast<UINT>(::SendMessageA(child, WM_GETDLGCODE, 0, 0));
        BOOL disable = disableIfNoHandler && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
        state.DoUpdate(target, disable);
    }
}

int CWnd::RunModalLoop(DWORD flags)
{
    m_nFlags |= continueModalFlag;
    bool showWhenIdle = (flags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND parent = ::GetParent(m_hWnd);
    bool idle = true;
    LPARAM idleCount = 0;
    MSG message;
    for (;;) {
        while (idle && !::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            if (showWhenIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showWhenIdle = false;
            }
            if (!(flags & MLF_NOIDLEMSG) && parent != nullptr && idleCount == 0)
                ::SendMessageA(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
            if ((flags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++))
                idle = false;
        }
        do {
            if (!AfxPumpMessage()) {
                m_nFlags &= ~continueModalFlag;
                return -1;
            }
            if (!ContinueModal()) {
                m_nFlags &= ~continueModalFlag;
                return m_nModalResult;
            }
            if (AfxIsIdleMessage(AfxGetCurrentMessage())) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWnd::ContinueModal()
{
    return (m_nFlags & continueModalFlag) != 0;
}

void CWnd::EndModalLoop(int result)
{
    m_nModalResult = result;
    m_nFlags &= ~continueModalFlag;
}

CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::GetOwner() const
{
    return FromHandle(::GetWindow(m_hWnd, GW_OWNER));
}

CWnd* CWnd::GetTopLevelParent() const
{
    return FromHandle(::GetAncestor(m_hWnd, GA_ROOT));
}

CWnd* CWnd::GetDlgItem(int id) const
{
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE));
}

namespace {

BOOL ChangeStyle(HWND window, int index, DWORD remove, DWORD add, UINT flags)
{
    auto style = static_cast<DWORD>(::GetWindowLongA(window, index));
    DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    ::SetWindowLongA(window, index, static_cast<LONG>(changed));
    if (flags != 0)
        ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    return ChangeStyle(m_hWnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    return ChangeStyle(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

void CWnd::GetWindowText(CString& text) const
{
    int length = ::GetWindowTextLengthA(m_hWnd);
    int copied = ::GetWindowTextA(m_hWnd, text.GetBuffer(length), length + 1);
    text.ReleaseBuffer(copied);
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags)
{
    HWND after = insertAfter != nullptr ? insertAfter->m_hWnd : nullptr;
    // The Z-order constants stand for themselves, as the platform passes them.
    if (insertAfter == reinterpret_cast<const CWnd*>(HWND_BOTTOM) ||
        insertAfter == reinterpret_cast<const CWnd*>(HWND_TOPMOST) ||
        insertAfter == reinterpret_cast<const CWnd*>(HWND_NOTOPMOST))
        after = reinterpret_cast<HWND>(const_cast<CWnd*>(insertAfter));
    return ::SetWindowPos(m_hWnd, after, x, y, width, height, flags);
}

CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    return ::SetTimer(m_hWnd, id, elapse, procedure);
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    return ::KillTimer(m_hWnd, id);
}

void CWnd::SetFont(HFONT font, BOOL redraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

HFONT CWnd::GetFont() const
{
    return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* menu)
{
    return ::SetMenu(m_hWnd, menu != nullptr ? menu->m_hMenu : nullptr);
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    CRect area;
    HWND over = alternateOwner != nullptr ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    if (GetStyle() & WS_CHILD)
        over = ::GetParent(m_hWnd);
    if (over != nullptr && ::IsWindowVisible(over) && !::IsIconic(over))
        ::GetWindowRect(over, area);
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, static_cast<LPRECT>(area), 0);
    CRect window;
    GetWindowRect(window);
    CPoint corner(area.left + (area.Width() - window.Width()) / 2, area.top + (area.Height() - window.Height()) / 2);
    if (GetStyle() & WS_CHILD) {
        ::ScreenToClient(::GetParent(m_hWnd), &corner);
    } else {
        const RECT kept = KeptInWorkArea(RECT{corner.x, corner.y, corner.x + window.Width(), corner.y + window.Height()});
        corner = CPoint(kept.left, kept.top);
    }
    SetWindowPos(nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::IsChild(const CWnd* window) const
{
    return window != nullptr && ::IsChild(m_hWnd, window->m_hWnd);
}

void CWnd::SetDlgItemText(int id, LPCTSTR text)
{
    ::SetDlgItemTextA(m_hWnd, id, text);
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    HWND control = ::GetDlgItem(m_hWnd, id);
    text.Empty();
    if (control == nullptr)
        return 0;
    FromHandle(control)->GetWindowText(text);
    return text.GetLength();
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    ::CheckDlgButton(m_hWnd, id, check);
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    return ::IsDlgButtonChecked(m_hWnd, id);
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    ::CheckRadioButton(m_hWnd, firstId, lastId, checkId);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessageA(child, message, wParam, lParam);
        if (deep)
            FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, deep);
    }
}

int CWnd::OnCreate(LPCREATESTRUCT)
{
    return static_cast<int>(Default());
}

void CWnd::OnDestroy()
{
    Default();
}

void CWnd::OnSize(UINT, int, int)
{
    Default();
}

void CWnd::OnMove(int, int)
{
    Default();
}

void CWnd::OnPaint()
{
    Default();
}

BOOL CWnd::OnEraseBkgnd(HDC)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

void CWnd::OnGetMinMaxInfo(MINMAXINFO*)
{
    Default();
}

LRESULT CWnd::OnNcHitTest(CPoint)
{
    return Default();
}

void CWnd::OnClose()
{
    Default();
}

void CWnd::OnSetFocus(CWnd*)
{
    Default();
}

void CWnd::OnKillFocus(CWnd*)
{
    Default();
}

void CWnd::OnEnable(BOOL)
{
    Default();
}

void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}

void CWnd::OnSysColorChange()
{
    Default();
}

void CWnd::OnContextMenu(CWnd*, CPoint)
{
    Default();
}

void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}

void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}

BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL)
{
    Default();
}

int CWnd::OnMouseActivate(CWnd*, UINT, UINT)
{
    return static_cast<int>(Default());
}
