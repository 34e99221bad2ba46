// The framework's message box, shared by the application's DoMessageBox and
// AfxMessageBox without an application.
#pragma once

#include "platform/ui/Types.h"

// Owned by the active window, else the application's main window; a null
// caption is "Message". A type without an icon gets the one its buttons call
// for: an exclamation mark for OK and OK/Cancel, a question mark for Yes/No
// and Yes/No/Cancel.
int ShowFrameworkMessageBox(LPCSTR text, UINT type, LPCSTR caption);
