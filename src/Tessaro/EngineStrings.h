// The engine's string table.
#pragma once

#include "platform/String.h"

// The engine web address a cabinet starts with; saved as its last stored path.
constexpr unsigned IDS_DEFAULT_ENGINE_URL = 200;

// The text with that identifier; empty when the table has none.
CString EngineString(UINT id);
