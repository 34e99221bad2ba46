// The window manager's message box: a modal dialog of a text and the buttons
// its type names, answering the id of the button chosen.
#pragma once

#include "platform/MessageBox.h"
#include "platform/ui/Window.h"

constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;

// The dialog's text control, for tests that read what it asks, and the
// icon's (an SS_ICON static) when the type asks for one.
constexpr int IDC_MESSAGEBOX_TEXT = 0xFFFF;
constexpr int IDC_MESSAGEBOX_ICON = 0x0014;

// Runs the box modally over owner (its owner is disabled meanwhile). The
// MB_ICON* of the type shows left of the text. A null caption is "Error". Escape and the close box answer IDCANCEL when the box
// has a Cancel button, IDOK when OK is its only button, and do nothing
// otherwise. 0 when the box cannot be made; -1 when WM_QUIT ended it.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
inline int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return MessageBoxA(owner, text, caption, type);
}
