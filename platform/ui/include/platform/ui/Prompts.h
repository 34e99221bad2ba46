// The framework's own prompts, shown by id with the message box, and its
// other strings.
#pragma once

#include "platform/MessageBox.h"
#include "platform/String.h"

constexpr UINT AFX_IDS_ALLFILTER = 61442;
constexpr UINT AFX_IDP_FAILED_TO_LAUNCH_HELP = 61703;

// The prompt's text from the framework's string table; an id it lacks shows
// an empty text.
int AfxMessageBox(UINT prompt, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

// A string of the framework's table; empty for an id it lacks.
CString AfxFrameworkString(UINT id);
