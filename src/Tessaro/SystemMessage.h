#pragma once

#include "platform/String.h"

// The system's message text for an error code or HRESULT; empty when it has none.
CString SystemMessageText(DWORD code);
