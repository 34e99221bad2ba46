// The display: headless, or an X11 display loaded at run time when one is
// asked for (DISPLAY set, unless VN_DISPLAY=none), chosen when the first
// window is made. On X11 each top-level window is an X window showing its
// surface; the display's input and exposure become the layer's messages, read
// whenever a thread looks at its queue.
#pragma once

#include "platform/ui/Types.h"

typedef struct _cairo_surface cairo_surface_t;

// The image a window draws into: a top-level window's own ARGB32 surface, the
// size of its window rectangle; a child draws into its top-level window's.
// Null for no window.
cairo_surface_t* GetWindowSurface(HWND window);
// True when windows are shown on an X11 display.
bool IsDisplayShown();
// The display's own window of a shown top-level window (an X11 window id), 0 when not shown.
unsigned long DisplayWindowId(HWND window);
