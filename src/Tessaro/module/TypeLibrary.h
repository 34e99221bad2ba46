// The engine's type library: its classes and dispatch interfaces. The members
// and their DISPIDs are the classes' member tables.
#pragma once

#include "platform/TypeLib.h"

const TypeLibraryDescription& EngineTypeLibrary();
