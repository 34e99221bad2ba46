// The framework's message box. In a program that shows its windows on a
// display, the window layer's message box (owned by the active window, the
// program's name as its caption); otherwise the text goes to standard error
// and the answer is the first button's (IDOK for MB_OK).
#pragma once

#include "platform/Base.h"

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr int IDOK = 1;

int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
