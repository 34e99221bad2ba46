// The keys that change a property sheet's tab from anywhere in it.
#pragma once

#include "platform/ui/Messages.h"

#pragma GCC visibility push(hidden)

// 1 for the next tab (Ctrl+Tab, Ctrl+PageDown), -1 for the previous one
// (Ctrl+Shift+Tab, Ctrl+PageUp), 0 for any other message.
int SheetTabStep(const MSG& message);

#pragma GCC visibility pop
