// The engine's string table.
#pragma once

#include "platform/String.h"

// The text with that identifier; empty when the table has none.
CString EngineString(UINT id);
