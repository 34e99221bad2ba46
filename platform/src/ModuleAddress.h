// Module handles from addresses, shared by the module functions and the string tables.
#pragma once

#include "platform/Base.h"

// The module whose mapping holds address, or NULL.
HMODULE ModuleContaining(const void* address);

HMODULE ProgramModule();
