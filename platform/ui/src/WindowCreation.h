// How a framework object meets the window made for it: CWnd::CreateEx names
// the object before the window exists, and the first message the new window
// gets (in any procedure of the layer) attaches it and routes the window's
// messages through the object's map from then on, WM_NCCREATE and WM_CREATE
// included.
#pragma once

#include "platform/ui/Wnd.h"

class WindowCreation {
public:
    explicit WindowCreation(CWnd* window);
    ~WindowCreation();
    WindowCreation(const WindowCreation&) = delete;
    WindowCreation& operator=(const WindowCreation&) = delete;

    // After creation: attaches the object when no procedure of the layer did
    // (a class of a foreign procedure); FALSE when it was never attached.
    BOOL Finish(HWND window);

    // Attaches this thread's waiting object, if any, to window, made by a class
    // of a foreign procedure; before anything else is created.
    static void AttachLate(HWND window);
    // Attaches this thread's waiting object to window, whose class procedure
    // is own; true when one was waiting.
    static bool AttachWaiting(HWND window, WNDPROC own);
    // Subclasses window for object: its messages go to the object's map,
    // then to its procedure before.
    static void Subclass(CWnd& object, HWND window);

private:
    CWnd* m_previous;
};

// A window procedure of the layer that first attaches a waiting framework object.
template <WNDPROC procedure>
LRESULT FrameworkAware(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (WindowCreation::AttachWaiting(window, procedure))
        return CWnd::AfxWndProc(window, message, wParam, lParam);
    return procedure(window, message, wParam, lParam);
}
