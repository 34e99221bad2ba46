// The work area: the part of the screen left to windows (SystemMetrics.cpp).
#pragma once

#include "platform/ui/Types.h"

#pragma GCC visibility push(hidden)

// The rectangle moved to lie in the work area; one larger than it keeps its
// top-left corner there, so that its caption shows.
RECT KeptInWorkArea(const RECT& rect);

#pragma GCC visibility pop
