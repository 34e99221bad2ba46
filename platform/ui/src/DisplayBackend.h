// The display the windows show on: none (headless), or an X11 display opened
// at run time. Calls marked "lock held" come with the window manager's lock;
// the display never takes that lock while it holds its own.
#pragma once

#include "WindowManager.h"

#include <chrono>
#include <vector>

#pragma GCC visibility push(hidden)

// A cursor as a display shows it: one of the layer's own shapes (systemId,
// the IDC_ number), or a picture of black, white and clear pixels.
struct CursorPicture {
    HCURSOR handle = nullptr;
    WORD systemId = 0;
    int width = 0;
    int height = 0;
    POINT hotspot{};
    std::vector<bool> visible;  // row by row
    std::vector<bool> white;
};
// The picture of a cursor (lock not held).
CursorPicture PictureOfCursor(HCURSOR cursor);

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    virtual SIZE ScreenSize() = 0;
    // The part of the screen a window manager leaves to windows (_NET_WORKAREA);
    // false when none says.
    virtual bool WorkArea(RECT& area) = 0;
    // Lock held: makes the display's window follow the window's state (shown,
    // hidden, moved), shows the window's surface, forgets a window that is gone.
    virtual void Place(WindowObject& window) = 0;
    virtual void Present(WindowObject& window) = 0;
    virtual void Forget(WindowObject& window) = 0;
    // Whether a window manager keeps the window among its icons when it is
    // minimised (lock held).
    virtual bool KeepsIcon(const WindowObject& window) = 0;
    // The layer made the window its active one (lock held).
    virtual void Activated(const WindowObject& window) = 0;
    virtual void SetTitle(unsigned long displayWindow, const std::string& title) = 0;
    // The pointer over the layer's windows shows this cursor.
    virtual void ShowCursor(const CursorPicture& cursor) = 0;
    // Reads the display's events and delivers them as the layer's input.
    virtual void Pump() = 0;
};

// The X11 display named by DISPLAY, or null when it cannot be opened.
DisplayBackend* OpenX11Display();

// Chooses the display once: X11 when DISPLAY is set and VN_DISPLAY is not "none".
void ChooseDisplay();
bool DisplayShown();
// How often a waiting thread looks at the display's events.
constexpr auto DisplayPollInterval = std::chrono::milliseconds(10);
void PumpDisplay();
SIZE DisplayScreenSize();
// The work area a window manager gives, false when there is none.
bool DisplayWorkArea(RECT& area);
// Lock held.
void DisplayWindowPlaced(WindowObject& window);
void DisplayPresent(WindowObject& window);
void DisplayWindowGone(WindowObject& window);
bool DisplayKeepsIcon(const WindowObject& window);
void DisplayWindowActivated(const WindowObject& window);
// Lock not held.
void DisplayWindowTitle(HWND window);
void DisplayCursor(HCURSOR cursor);

#pragma GCC visibility pop
