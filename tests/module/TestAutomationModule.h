// What a client needs to know of the test automation module.
#pragma once

#include "platform/Com.h"

inline constexpr CLSID CLSID_Widget = {0x7C1D2E3F, 0x4A5B, 0x4C6D, {0x8E, 0x9F, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}};
inline constexpr IID IID_IWidget = {0x7C1D2E40, 0x4A5B, 0x4C6D, {0x8E, 0x9F, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}};

// DISPIDs of the widget.
enum WidgetMember : DISPID {
    widgetName = 1,
    widgetSize = 2,
    widgetCode = 3,
    widgetDescribe = 4,
    widgetAdd = 5,
    widgetRaise = 6,
    widgetChild = 7,
    widgetFail = 8,
    widgetLoadString = 9,
    widgetOpenFile = 10,
};

// The module's string table.
enum WidgetString : UINT {
    IDS_WIDGET_TITLE = 7001,
};
