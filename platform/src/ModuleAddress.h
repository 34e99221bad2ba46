// Module handles from addresses, shared by the module functions and the string tables.
#pragma once

#include "platform/Base.h"

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

// The module whose mapping holds address, or NULL.
HMODULE ModuleContaining(const void* address);

HMODULE ProgramModule();

// Forgets a program file opened for its resources; false for any other handle.
bool FreeDataFileModule(HMODULE module);

#pragma GCC visibility pop
