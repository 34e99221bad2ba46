// Mouse and keys delivered as the window manager delivers them: hit testing,
// cursor, activation and capture first, then the message queued to the
// thread of the window it goes to.
#include "Keyboard.h"
#include "WindowManager.h"

#include "platform/Text.h"
#include "platform/ui/Metrics.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {

struct LastPress {
    UINT button = 0;
    HWND window = nullptr;
    DWORD time = 0;
    POINT point{};
};
LastPress lastPress;  // under the manager's lock

// The capturing window of any thread, if one has the mouse.
HWND AnyCapture() {
    for (auto& [thread, queue] : Manager().queues)
        if (queue->capture != nullptr)
            return queue->capture;
    return nullptr;
}

bool CaptureHeld() {
    Guard guard = LockManager();
    return AnyCapture() != nullptr;
}

WPARAM MouseKeyFlags() {
    const BYTE* keys = Manager().asyncKeys;
    WPARAM flags = 0;
    if ((keys[VK_LBUTTON] & 0x80) != 0)
        flags |= MK_LBUTTON;
    if ((keys[VK_RBUTTON] & 0x80) != 0)
        flags |= MK_RBUTTON;
    if ((keys[VK_MBUTTON] & 0x80) != 0)
        flags |= MK_MBUTTON;
    if ((keys[VK_SHIFT] & 0x80) != 0)
        flags |= MK_SHIFT;
    if ((keys[VK_CONTROL] & 0x80) != 0)
        flags |= MK_CONTROL;
    return flags;
}

LPARAM PointParameter(POINT point) { return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)); }

// The window the mouse at a screen point goes to, and where on it.
HWND MouseTarget(POINT screen, LRESULT& hit) {
    {
        Guard guard = LockManager();
        Manager().cursorPos = screen;
        if (HWND capture = AnyCapture()) {
            hit = HTCLIENT;
            return capture;
        }
    }
    return HitWindow(screen, hit);
}

// Queues a client or non-client mouse message; clientMessage is the client form.
void QueueMouse(HWND window, LRESULT hit, UINT clientMessage, POINT screen) {
    Guard guard = LockManager();
    const WindowObject* object = FindWindowObject(window);
    if (object == nullptr)
        return;
    MSG message{window, clientMessage, MouseKeyFlags(), 0, GetTickCount(), screen};
    if (hit == HTCLIENT) {
        const POINT origin = ClientOrigin(*object);
        message.lParam = PointParameter(POINT{screen.x - origin.x, screen.y - origin.y});
    } else {
        message.message = clientMessage - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        message.wParam = static_cast<WPARAM>(hit);
        message.lParam = PointParameter(screen);
    }
    QueueInput(QueueOf(object->thread), message);
}

UINT ButtonDownMessage(UINT button) {
    switch (button) {
    case VK_RBUTTON: return WM_RBUTTONDOWN;
    case VK_MBUTTON: return WM_MBUTTONDOWN;
    default: return WM_LBUTTONDOWN;
    }
}

// Frames take double clicks on their caption and border whatever their class says.
bool IsDoubleClick(UINT button, HWND window, POINT screen, LRESULT hit) {
    Guard guard = LockManager();
    const WindowObject* object = FindWindowObject(window);
    const DWORD now = GetTickCount();
    const bool twice = object != nullptr && ((object->windowClass->style & CS_DBLCLKS) != 0 || hit != HTCLIENT) &&
                       lastPress.button == button && lastPress.window == window &&
                       now - lastPress.time <= GetDoubleClickTime() &&
                       std::abs(screen.x - lastPress.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                       std::abs(screen.y - lastPress.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    lastPress = twice ? LastPress{} : LastPress{button, window, now, screen};
    return twice;
}

// Asks the window clicked with WM_MOUSEACTIVATE (any window but the active one:
// a child of the active window is asked too, so that views can take their
// frame's activation) and activates its top-level window as the answer says;
// false when the click is to be eaten.
bool ActivateByClick(HWND window, LRESULT hit, UINT message) {
    HWND topLevel = nullptr;
    bool topLevelActive = false;
    {
        Guard guard = LockManager();
        const WindowObject* object = FindWindowObject(window);
        if (object == nullptr || object->thread != GetCurrentThreadId())
            return true;
        topLevel = TopLevelOf(window);
        if (CurrentQueue().active == window)
            return true;
        topLevelActive = CurrentQueue().active == topLevel;
    }
    const LRESULT answer = SendMessageA(window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topLevel),
                                        MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
    if (!topLevelActive && (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT))
        ActivateTopLevel(topLevel, WA_CLICKACTIVE);
    return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT;
}

void SetAsyncKey(UINT key, bool down) {
    BYTE& state = Manager().asyncKeys[key & 0xFF];
    state = static_cast<BYTE>(down ? state | 0x80 : state & 0x7F);
}

// The window keys go to: the focus of the foreground window's thread, or its
// active window; or, inside that, a window of another thread that has that
// thread's focus (a dialog of its own thread embedded as a child), as the
// input of threads whose windows are parent and child is one.
HWND KeyTarget() {
    const WindowObject* foreground = FindWindowObject(Manager().foreground);
    ThreadQueue* queue = foreground != nullptr ? ExistingQueue(foreground->thread) : &CurrentQueue();
    if (queue == nullptr)
        return nullptr;
    HWND target = queue->focus != nullptr ? queue->focus : queue->active;
    for (const auto& [thread, other] : Manager().queues)
        if (other.get() != queue && target != nullptr && other->focus != nullptr && other->focus != target &&
            InTree(target, other->focus))
            target = other->focus;
    return target;
}

}  // namespace

HWND HitWindow(POINT screen, LRESULT& hit) {
    HWND found = nullptr;
    {
        Guard guard = LockManager();
        found = DeepestWindowAt(screen);
    }
    hit = HTNOWHERE;
    while (found != nullptr) {
        hit = SendMessageA(found, WM_NCHITTEST, 0, PointParameter(screen));
        if (hit != HTTRANSPARENT)
            break;
        Guard guard = LockManager();
        const WindowObject* object = FindWindowObject(found);
        if (object == nullptr || object->parent == nullptr)
            break;
        found = object->parent;
    }
    return found;
}

void InjectMouseMove(POINT screen) {
    LRESULT hit = HTNOWHERE;
    HWND target = MouseTarget(screen, hit);
    if (target == nullptr)
        return;
    if (!CaptureHeld())
        SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                     MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(WM_MOUSEMOVE)));
    QueueMouse(target, hit, WM_MOUSEMOVE, screen);
}

void InjectMouseButton(UINT button, bool down, POINT screen) {
    bool moved = false;
    {
        Guard guard = LockManager();
        const POINT now = Manager().cursorPos;
        moved = now.x != screen.x || now.y != screen.y;
    }
    if (moved)
        InjectMouseMove(screen);
    {
        Guard guard = LockManager();
        SetAsyncKey(button, down);
    }
    LRESULT hit = HTNOWHERE;
    HWND target = MouseTarget(screen, hit);
    if (target == nullptr)
        return;
    const UINT downMessage = ButtonDownMessage(button);
    if (!down) {
        QueueMouse(target, hit, downMessage + 1, screen);
        return;
    }
    if (!CaptureHeld()) {
        SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                     MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(downMessage)));
        if (!ActivateByClick(target, hit, downMessage))
            return;
    }
    QueueMouse(target, hit, IsDoubleClick(button, target, screen, hit) ? downMessage + 2 : downMessage, screen);
}

void InjectMouseWheel(POINT screen, int delta, bool horizontal) {
    LRESULT hit = HTNOWHERE;
    HWND target = MouseTarget(screen, hit);
    Guard guard = LockManager();
    const WindowObject* object = FindWindowObject(target);
    if (object == nullptr)
        return;
    const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(static_cast<SHORT>(delta)));
    QueueInput(QueueOf(object->thread), MSG{target, horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, wParam,
                                            PointParameter(screen), GetTickCount(), screen});
}

void NoteKeysUp(const std::vector<UINT>& keys) {
    Guard guard = LockManager();
    for (UINT key : keys) {
        Manager().asyncKeys[key & 0xFF] &= 0x7F;
        Manager().keys[key & 0xFF] &= 0x7F;
    }
}

void InjectClick(UINT button, POINT screen) {
    InjectMouseButton(button, true, screen);
    InjectMouseButton(button, false, screen);
}

namespace {

void QueueKey(UINT key, bool down, std::optional<std::string> typed) {
    Guard guard = LockManager();
    SetAsyncKey(key, down);
    if (key == VK_LSHIFT || key == VK_RSHIFT)
        SetAsyncKey(VK_SHIFT, down);
    if (key == VK_LCONTROL || key == VK_RCONTROL)
        SetAsyncKey(VK_CONTROL, down);
    HWND target = KeyTarget();
    const WindowObject* object = FindWindowObject(target);
    if (object == nullptr)
        return;
    const bool system = (Manager().asyncKeys[VK_MENU] & 0x80) != 0 || key == VK_MENU || key == VK_F10;
    const UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    const LPARAM lParam = down ? 1 : static_cast<LPARAM>(0xC0000001u);
    QueueInput(QueueOf(object->thread),
               MSG{target, message, static_cast<WPARAM>(key), lParam, GetTickCount(), Manager().cursorPos},
               std::move(typed));
}

void InjectUsKey(UINT key, bool shift) {
    if (shift)
        InjectKey(VK_SHIFT, true);
    InjectKey(key, true);
    InjectKey(key, false);
    if (shift)
        InjectKey(VK_SHIFT, false);
}

}  // namespace

void InjectKey(UINT key, bool down) { QueueKey(key, down, std::nullopt); }

void InjectTypingKey(UINT key, bool down, LPCSTR typed) {
    QueueKey(key, down, std::string(typed != nullptr && down ? typed : ""));
}

void InjectText(LPCSTR text) {
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    while (at != nullptr && *at != '\0') {
        const unsigned char* next = _mbsinc(at);
        UINT key = 0;
        bool shift = false;
        if (*at < 0x80) {
            if (KeyOfCharacter(static_cast<char>(*at), key, shift))
                InjectUsKey(key, shift);
        } else {
            const std::string character(reinterpret_cast<const char*>(at), static_cast<size_t>(next - at));
            InjectTypingKey(VK_PACKET, true, character.c_str());
            InjectTypingKey(VK_PACKET, false, nullptr);
        }
        at = next;
    }
}
