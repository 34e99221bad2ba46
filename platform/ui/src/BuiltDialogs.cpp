/*
 * Fills in dialog and control templates in memory, adding the caller's styles to a fixed base set.
 * Controls are made visible children, and dialogs carry an 8-point font in the face the caller
 * names.
 */
#include "BuiltDialogs.h"

DialogItemTemplate BuiltDialogItem(DWORD id, const char* className, const char* text, DWORD style, RECT rect)
{
    DialogItemTemplate item;
    item.id = id;
    item.windowClass.text = className;
    item.title.text = text;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.rect = rect;
    return item;
}

DialogTemplate BuiltDialog(const char* title, RECT rect, const char* faceName, DWORD extraStyle)
{
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT | extraStyle;
    dialog.rect = rect;
    dialog.title = title;
    dialog.hasFont = true;
    dialog.pointSize = 8;
    dialog.faceName = faceName;
    return dialog;
}
