// The process's ANSI code page, a setting as on the home platform: the
// number in VN_ANSI_CODE_PAGE, else the locale's character set, else UTF-8.
#pragma once

#include "platform/Base.h"

#include "CodePageTable.h"

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

// The tables of the ANSI code page; null when it is UTF-8.
const CodePageTable* AnsiCodePageTable();

#pragma GCC visibility pop
