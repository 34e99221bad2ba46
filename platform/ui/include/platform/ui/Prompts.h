// The framework's own prompts, shown by id with the message box.
#pragma once

#include "platform/MessageBox.h"

constexpr UINT AFX_IDP_FAILED_TO_LAUNCH_HELP = 61703;

// The prompt's text from the framework's string table; an id it lacks shows
// an empty text.
int AfxMessageBox(UINT prompt, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));
