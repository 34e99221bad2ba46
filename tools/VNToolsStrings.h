// The identifiers of the tools library's own string table, found through the
// client's resource search once the client has called VNToolsInit.
#pragma once

#include "platform/Base.h"

// The library's range, apart from the program's, the engine's and the framework's.
constexpr UINT IDS_VNTOOLS_FIRST = 0x7000;
constexpr UINT IDS_VNTOOLS_LIBRARY_NAME = IDS_VNTOOLS_FIRST;
// The font description ("face;points;charset") of the library's controls.
constexpr UINT IDS_VNTOOLS_CONTROL_FONT = IDS_VNTOOLS_FIRST + 1;
// The column titles of the property list.
constexpr UINT IDS_VNLISTCTRLPROPERTIES_PROPERTY = 28017;
constexpr UINT IDS_VNLISTCTRLPROPERTIES_VALUE = 28018;
