// A string of the framework's resource search, by id; empty when none.
#pragma once
#pragma GCC visibility push(hidden)

#include "platform/String.h"

CString LoadResourceText(UINT id);

#pragma GCC visibility pop
