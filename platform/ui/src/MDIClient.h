// The MDI client area: the window of an MDI frame that holds its child frames
// and knows which of them is active.
#pragma once

#include "platform/ui/Window.h"

#pragma GCC visibility push(hidden)

// Registers the class MDI_CLIENT_CLASS once.
void RegisterMDIClientClass();

#pragma GCC visibility pop
