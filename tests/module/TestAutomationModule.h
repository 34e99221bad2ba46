// What a client needs to know of the test automation module.
#pragma once

#include "platform/Com.h"
#include "platform/Enumeration.h"

inline constexpr CLSID CLSID_Widget = {0x7C1D2E3F, 0x4A5B, 0x4C6D, {0x8E, 0x9F, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}};
inline constexpr IID IID_IWidget = {0x7C1D2E40, 0x4A5B, 0x4C6D, {0x8E, 0x9F, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}};
// The module's type library (version 1.0, US English) and its enumeration.
inline constexpr GUID LIBID_TestAutomation = {
    0x1E14AFC1, 0xCF39, 0x49A4, {0xBA, 0x73, 0x3C, 0x1F, 0x80, 0xDE, 0x12, 0xE8}};
inline constexpr GUID GUID_WidgetShapes = {
    0x70BE30C7, 0xC840, 0x49D4, {0xA1, 0xCE, 0xA2, 0xC5, 0x14, 0x96, 0x71, 0xA9}};
#define WIDGET_SHAPES_CONSTANTS(X) \
    X(shapeRound, 1)               \
    X(shapeSquare, 4)
VN_ENUMERATION(WidgetShapes, int32_t, WIDGET_SHAPES_CONSTANTS);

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
    widgetShape = 11,
};

// The module's string table.
enum WidgetString : UINT {
    IDS_WIDGET_TITLE = 7001,
};
