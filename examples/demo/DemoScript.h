// CDemoScript: steps read from standard input, one a line, that let a test
// (or a curious user) drive the shown demo and look at it:
//     report FILE   writes the window's off-screen surface to FILE (a binary
//                   PPM picture) and prints "window 0x<X window id>", the
//                   link list's place "list l t r b", each link's label
//                   "item i l t r b" (window pixels) and "done"
//     command ID    sends the frame the command (a menu item's), as a click on it would
//     windows       prints "shown 0x<X window id> l t r b <title>" for each window
//                   of the demo shown on the display (a dialog a command opened,
//                   a menu, with its place on the screen), "active <title>"
//                   for the active window while it takes input, then "done"
//     tree          prints "node <level> <text>" for each item of the tree
//                   view that has the focus (depth first, from level 0), then "done"
//     keys K...     presses each key in turn where the keys go: a letter or
//                   digit, escape, enter, tab, space, down, right or f4, each may be
//                   alt+KEY or ctrl+KEY ("keys alt+s f" opens the Show menu's
//                   first item)
//     type TEXT     types the text where the keys go
//     click X Y     clicks the left button at the screen point
//     press X Y, move X Y, release X Y
//                   the left button's parts of a drag, each where its step
//                   says (steps sent apart, so that the one before is taken)
//     quit          closes the window
// The end of the input closes the window too. Unknown steps print "error".
// The script can also close the window after a given time.
#pragma once

#include "platform/ui/TreeView.h"
#include "platform/ui/Wnd.h"

#include <string>

class CDemoFrame;
class CVNTreeCtrlSelection;

class CDemoScript : public CWnd {
public:
    // Starts reading steps for the frame when readSteps, and closes it after
    // quitAfter milliseconds unless that is 0. The script's window is never
    // shown; the frame may be gone by the time a step runs.
    BOOL Start(HWND frame, bool readSteps, UINT quitAfter);
    // Runs the steps whose lines have arrived, without waiting for more;
    // lines that arrive meanwhile wait for the next call.
    void Poll();

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    void OnTimer(UINT_PTR id);

private:
    void Run(const std::string& line);
    void Report(const std::string& path);
    static void ReportWindows();
    static void ReportFocusedTree();
    // "focus ID CLASS TEXT" of the window with the focus, "focus none" without one.
    static void ReportFocus();
    static void ReportTreeItems(HWND tree, HTREEITEM parent, int level);
    static void ReportFeatures(CVNTreeCtrlSelection& features);
    void Close();

    // The frame's object while its window exists.
    CDemoFrame* Frame() const;

    HWND m_frame = nullptr;
    std::string m_pending;
    bool m_ended = false;
};
