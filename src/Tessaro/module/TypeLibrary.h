// The engine's type library: its classes, their interfaces and its
// enumerations. Each interface is the member table of its class, each
// enumeration the list that also declares its constants.
#pragma once

#include "platform/TypeLib.h"

// The language the library is written in: English (United States).
inline constexpr LCID kTypeLibraryLanguage = 0x0409;

const TypeLibraryDescription& EngineTypeLibrary();
