// The pictures on the caption buttons, drawn by DrawFrameControl.
#pragma once

#include "platform/ui/Gdi.h"

#pragma GCC visibility push(hidden)

// kind: DFCS_CAPTIONCLOSE, MIN, MAX, RESTORE or HELP, centred in rect.
void DrawCaptionGlyph(HDC dc, const RECT& rect, UINT kind, COLORREF color);

#pragma GCC visibility pop
