// The framework's window: a C++ object attached to a window handle whose
// messages go to the object's message map.
//
// A window object is an ordinary object (on the stack, a member, or deleted by
// its own PostNcDestroy where a class says so); its reference count as a
// command target plays no part in its life. Messages reach it through the
// framework's window procedure: the map's entry for the message runs, or the
// window's previous procedure (DefWindowProc). WM_COMMAND and WM_NOTIFY go
// through OnCommand and OnNotify: a control's own reflected handler first
// (OnChildNotify), then OnCmdMsg. The messages a control sends its parent
// about itself (owner drawing, colours, scrolling) are reflected the same way.
//
// Map entries of the window messages:
//     msg::onSize(&CThing::OnSize)                       void OnSize(UINT type, int cx, int cy)
//     msg::notify(NM_CLICK, IDC_LIST, &CThing::OnClick)  void OnClick(NMHDR*, LRESULT*)
//     msg::notifyReflect(LVN_DELETEITEM, &CThing::OnDeleteItem)
//     msg::controlReflect(BN_CLICKED, &CThing::OnClicked)
#pragma once

#include "platform/CmdTarget.h"
#include "platform/Object.h"
#include "platform/String.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Paint.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/Window.h"

// The framework's own messages.
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
constexpr UINT WM_KICKIDLE = 0x036A;

// Modal loop flags of RunModalLoop.
constexpr DWORD MLF_NOIDLEMSG = 0x0001;
constexpr DWORD MLF_NOKICKIDLE = 0x0002;
constexpr DWORD MLF_SHOWONIDLE = 0x0004;

// A window class of the framework's procedure with that class style, cursor,
// background and icon; its name, the same for the same four values.
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);

// Also a CObject, so that frames, views and their kin have run-time classes
// and document templates can make them by class.
class CWnd : public CCmdTarget, public CObject {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    // Destroys the window if it still has one.
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    bool operator==(const CWnd& other) const { return m_hWnd == other.m_hWnd; }

    // The object attached to window, or a temporary one that lives until the
    // thread's next idle time; nullptr for a null handle.
    static CWnd* FromHandle(HWND window);
    // The object attached to window, or nullptr.
    static CWnd* FromHandlePermanent(HWND window);
    // Ends the temporary objects FromHandle made on this thread.
    static void DeleteTempMap();

    BOOL Attach(HWND window);
    HWND Detach();
    // Attaches to an existing window and routes its messages through the map
    // first (the window's procedure becomes the object's DefWindowProc).
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        void* context = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, LPVOID parameter = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                          int width, int height, HWND parent, HMENU idOrMenu, LPVOID parameter = nullptr);
    virtual BOOL DestroyWindow();

    virtual BOOL PreCreateWindow(CREATESTRUCT& create);
    // Runs when the object is attached to a window by subclassing or creation.
    virtual void PreSubclassWindow();
    // Runs after the window's last message (WM_NCDESTROY); the object is
    // detached by then.
    virtual void PostNcDestroy();

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // TRUE when the map handled the message, with its answer in *result.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The window's previous procedure, or the platform's default.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default processing of the message being handled.
    LRESULT Default();
    virtual BOOL PreTranslateMessage(MSG* message);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A control's look at the messages its parent got about it; TRUE keeps
    // them from the parent's own map.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The control's reflected handlers of the message.
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The messages the parent's handling has seen last, reflected to child's object.
    static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);
    // The message being handled on this thread.
    static const MSG* GetCurrentMessage();

    // Command-UI update of every child control that has an id, with target
    // as the handler; without a handler a control is disabled when asked.
    void UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler);

    // The modal message loop: runs until EndModalLoop or WM_QUIT (which it
    // posts again for the outer loop); WM_KICKIDLE goes to the window at each
    // idle pass unless flags say otherwise.
    int RunModalLoop(DWORD flags = 0);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int result);

    // Thin forms of the window functions.
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    void SetWindowText(LPCTSTR text) { ::SetWindowTextA(m_hWnd, text); }
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
    void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
    void ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
    void ScreenToClient(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    CWnd* SetFocus();
    static CWnd* GetFocus();
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure = nullptr);
    BOOL KillTimer(UINT_PTR id);
    void SetFont(HFONT font, BOOL redraw = TRUE);
    HFONT GetFont() const;
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* menu);
    void CenterWindow(CWnd* alternateOwner = nullptr);
    BOOL IsChild(const CWnd* window) const;
    void SetDlgItemText(int id, LPCTSTR text);
    int GetDlgItemText(int id, CString& text) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);

    // The base handlers of the window messages: the default processing.
    int OnCreate(LPCREATESTRUCT create);
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    void OnPaint();
    BOOL OnEraseBkgnd(HDC dc);
    void OnTimer(UINT_PTR id);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    LRESULT OnNcHitTest(CPoint point);
    void OnClose();
    void OnSetFocus(CWnd* oldWindow);
    void OnKillFocus(CWnd* newWindow);
    void OnEnable(BOOL enable);
    void OnShowWindow(BOOL show, UINT status);
    void OnSysColorChange();
    void OnContextMenu(CWnd* window, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);

    // The layer's window procedure for framework classes.
    static LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    // The procedure the window had before the object subclassed it.
    WNDPROC m_pfnSuper = nullptr;
    int m_nModalResult = -1;
    DWORD m_nFlags = 0;

private:
    friend class WindowCreation;
};

namespace msg {
namespace detail {

template <class C, class F>
Decl<C> Cracked(UINT message, F crack)
{
    return entry<C>(message, 0, 0, anyId, [crack](CCmdTarget& target, Call& call) {
        call.result = crack(Target<C>(target), call.wParam, call.lParam);
        return true;
    });
}

inline CPoint PointOf(LPARAM lParam)
{
    return CPoint(lParam);
}

}  // namespace detail

template <class C>
Decl<C> onCreate(int (C::*handler)(LPCREATESTRUCT))
{
    return detail::Cracked<C>(WM_CREATE, [handler](C& target, WPARAM, LPARAM l) -> LRESULT {
        return (target.*handler)(reinterpret_cast<LPCREATESTRUCT>(l));
    });
}

template <class C>
Decl<C> onSize(void (C::*handler)(UINT, int, int))
{
    return detail::Cracked<C>(WM_SIZE, [handler](C& target, WPARAM w, LPARAM l) -> LRESULT {
        (target.*handler)(static_cast<UINT>(w), LOWORD(static_cast<DWORD>(l)), HIWORD(static_cast<DWORD>(l)));
        return 0;
    });
}

template <class C>
Decl<C> onMove(void (C::*handler)(int, int))
{
    return detail::Cracked<C>(WM_MOVE, [handler](C& target, WPARAM, LPARAM l) -> LRESULT {
        CPoint point(l);
        (target.*handler)(point.x, point.y);
        return 0;
    });
}

// Handlers without parameters: WM_PAINT, WM_DESTROY, WM_CLOSE, WM_SYSCOLORCHANGE...
template <class C>
Decl<C> on(UINT message, void (C::*handler)())
{
    return detail::Cracked<C>(message, [handler](C& target, WPARAM, LPARAM) -> LRESULT {
        (target.*handler)();
        return 0;
    });
}

template <class C>
Decl<C> onPaint(void (C::*handler)())
{
    return on(WM_PAINT, handler);
}

template <class C>
Decl<C> onTimer(void (C::*handler)(UINT_PTR))
{
    return detail::Cracked<C>(WM_TIMER, [handler](C& target, WPARAM w, LPARAM) -> LRESULT {
        (target.*handler)(w);
        return 0;
    });
}

template <class C>
Decl<C> onGetMinMaxInfo(void (C::*handler)(MINMAXINFO*))
{
    return detail::Cracked<C>(WM_GETMINMAXINFO, [handler](C& target, WPARAM, LPARAM l) -> LRESULT {
        (target.*handler)(reinterpret_cast<MINMAXINFO*>(l));
        return 0;
    });
}

template <class C>
Decl<C> onNcHitTest(LRESULT (C::*handler)(CPoint))
{
    return detail::Cracked<C>(WM_NCHITTEST, [handler](C& target, WPARAM, LPARAM l) -> LRESULT {
        return (target.*handler)(CPoint(l));
    });
}

template <class C>
Decl<C> onEraseBkgnd(BOOL (C::*handler)(HDC))
{
    return detail::Cracked<C>(WM_ERASEBKGND, [handler](C& target, WPARAM w, LPARAM) -> LRESULT {
        return (target.*handler)(reinterpret_cast<HDC>(w));
    });
}

// Focus changes: the other window (SetFocus: the one losing it; KillFocus: the one gaining it).
template <class C>
Decl<C> onFocus(UINT message, void (C::*handler)(CWnd*))
{
    return detail::Cracked<C>(message, [handler](C& target, WPARAM w, LPARAM) -> LRESULT {
        (target.*handler)(CWnd::FromHandle(reinterpret_cast<HWND>(w)));
        return 0;
    });
}

template <class C>
Decl<C> onEnable(void (C::*handler)(BOOL))
{
    return detail::Cracked<C>(WM_ENABLE, [handler](C& target, WPARAM w, LPARAM) -> LRESULT {
        (target.*handler)(static_cast<BOOL>(w));
        return 0;
    });
}

template <class C>
Decl<C> onShowWindow(void (C::*handler)(BOOL, UINT))
{
    return detail::Cracked<C>(WM_SHOWWINDOW, [handler](C& target, WPARAM w, LPARAM l) -> LRESULT {
        (target.*handler)(static_cast<BOOL>(w), static_cast<UINT>(l));
        return 0;
    });
}

template <class C>
Decl<C> onContextMenu(void (C::*handler)(CWnd*, CPoint))
{
    return detail::Cracked<C>(WM_CONTEXTMENU, [handler](C& target, WPARAM w, LPARAM l) -> LRESULT {
        (target.*handler)(CWnd::FromHandle(reinterpret_cast<HWND>(w)), CPoint(l));
        return 0;
    });
}

// Mouse buttons and moves: WM_LBUTTONDOWN, WM_MOUSEMOVE...
template <class C>
Decl<C> onMouse(UINT message, void (C::*handler)(UINT, CPoint))
{
    return detail::Cracked<C>(message, [handler](C& target, WPARAM w, LPARAM l) -> LRESULT {
        (target.*handler)(static_cast<UINT>(w), CPoint(l));
        return 0;
    });
}

// Keys and characters: WM_KEYDOWN, WM_KEYUP, WM_CHAR...
template <class C>
Decl<C> onKey(UINT message, void (C::*handler)(UINT, UINT, UINT))
{
    return detail::Cracked<C>(message, [handler](C& target, WPARAM w, LPARAM l) -> LRESULT {
        auto data = static_cast<DWORD>(l);
        (target.*handler)(static_cast<UINT>(w), LOWORD(data), HIWORD(data));
        return 0;
    });
}

template <class C>
Decl<C> onSetCursor(BOOL (C::*handler)(CWnd*, UINT, UINT))
{
    return detail::Cracked<C>(WM_SETCURSOR, [handler](C& target, WPARAM w, LPARAM l) -> LRESULT {
        auto data = static_cast<DWORD>(l);
        return (target.*handler)(CWnd::FromHandle(reinterpret_cast<HWND>(w)), LOWORD(data), HIWORD(data));
    });
}

template <class C>
Decl<C> onInitMenuPopup(void (C::*handler)(CMenu*, UINT, BOOL))
{
    return detail::Cracked<C>(WM_INITMENUPOPUP, [handler](C& target, WPARAM w, LPARAM l) -> LRESULT {
        auto data = static_cast<DWORD>(l);
        (target.*handler)(CMenu::FromHandle(reinterpret_cast<HMENU>(w)), LOWORD(data), HIWORD(data));
        return 0;
    });
}

template <class C>
Decl<C> onMouseActivate(int (C::*handler)(CWnd*, UINT, UINT))
{
    return detail::Cracked<C>(WM_MOUSEACTIVATE, [handler](C& target, WPARAM w, LPARAM l) -> LRESULT {
        auto data = static_cast<DWORD>(l);
        return (target.*handler)(CWnd::FromHandle(reinterpret_cast<HWND>(w)), LOWORD(data), HIWORD(data));
    });
}

// ON_NOTIFY and ON_NOTIFY_RANGE: a notification from a child.
template <class C>
Decl<C> notifyRange(UINT code, UINT firstId, UINT lastId, void (C::*handler)(NMHDR*, LRESULT*))
{
    return entry<C>(notifyMessage, NotifyCode(code), firstId, lastId, [handler](CCmdTarget& target, Call& call) {
        auto* notify = static_cast<Notify*>(call.extra);
        (detail::Target<C>(target).*handler)(static_cast<NMHDR*>(notify->header), notify->result);
        return true;
    });
}

template <class C>
Decl<C> notify(UINT code, UINT id, void (C::*handler)(NMHDR*, LRESULT*))
{
    return notifyRange(code, id, id, handler);
}

// ON_NOTIFY_REFLECT: the control's own handler of a notification it sent its parent.
template <class C>
Decl<C> notifyReflect(UINT code, void (C::*handler)(NMHDR*, LRESULT*))
{
    return entry<C>(notifyMessage + reflectBase, NotifyCode(code), 0, anyId,
                    [handler](CCmdTarget& target, Call& call) {
                        auto* notify = static_cast<Notify*>(call.extra);
                        (detail::Target<C>(target).*handler)(static_cast<NMHDR*>(notify->header), notify->result);
                        return true;
                    });
}

// ON_NOTIFY_REFLECT_EX: FALSE lets the parent see the notification too.
template <class C>
Decl<C> notifyReflectEx(UINT code, BOOL (C::*handler)(NMHDR*, LRESULT*))
{
    return entry<C>(notifyMessage + reflectBase, NotifyCode(code), 0, anyId,
                    [handler](CCmdTarget& target, Call& call) {
                        auto* notify = static_cast<Notify*>(call.extra);
                        return (detail::Target<C>(target).*handler)(static_cast<NMHDR*>(notify->header),
                                                                    notify->result) != FALSE;
                    });
}

// ON_CONTROL_REFLECT: the control's own handler of a WM_COMMAND notification.
template <class C>
Decl<C> controlReflect(int code, void (C::*handler)())
{
    return entry<C>(commandMessage + reflectBase, code, 0, anyId, [handler](CCmdTarget& target, Call&) {
        (detail::Target<C>(target).*handler)();
        return true;
    });
}

// ON_CONTROL_REFLECT_EX.
template <class C>
Decl<C> controlReflectEx(int code, BOOL (C::*handler)())
{
    return entry<C>(commandMessage + reflectBase, code, 0, anyId, [handler](CCmdTarget& target, Call&) {
        return (detail::Target<C>(target).*handler)() != FALSE;
    });
}

// A reflected message (WM_DRAWITEM, WM_CTLCOLORSTATIC...) handled by the control itself.
template <class C>
Decl<C> reflect(UINT message, LRESULT (C::*handler)(WPARAM, LPARAM))
{
    return msg::message(message + reflectBase, handler);
}

}  // namespace msg
