// The tools library's string table.
#include "tools/VNToolsStrings.h"

#include "platform/Module.h"

VN_STRING_TABLE({IDS_VNTOOLS_LIBRARY_NAME, "VNTools"}, {IDS_VNTOOLS_CONTROL_FONT, "Tahoma;8;0"},
                {IDS_VNLISTCTRLPROPERTIES_PROPERTY, "Property"}, {IDS_VNLISTCTRLPROPERTIES_VALUE, "Value"})
