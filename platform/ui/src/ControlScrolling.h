// How the layer's controls scroll: their window's bars set from what they
// show, the first unit shown after a scroll request, and the wheel's lines.
#pragma once

#include "platform/ui/ScrollBar.h"

namespace controls {

// The window's bar for count units of which page are shown from first: hidden
// when all of them fit, or disabled with disableNoScroll.
void ShowScrollRange(HWND control, int bar, int count, int page, int first, bool disableNoScroll = false);
// The first unit shown after a WM_HSCROLL or WM_VSCROLL request, from first
// with page units a page and line units a line, never past the last page.
int ScrolledTo(HWND control, int bar, WPARAM request, int first, int count, int page, int line = 1);
// The lines a WM_MOUSEWHEEL turns: positive towards the end, the system's
// lines a notch.
int WheelLines(WPARAM wParam);
// The characters a WM_MOUSEHWHEEL scrolls across: positive to the right, the
// system's characters a notch.
int WheelCharacters(WPARAM wParam);

}  // namespace controls
