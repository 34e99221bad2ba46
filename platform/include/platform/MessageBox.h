// The framework's message box. There is no user-interface layer yet: the text
// goes to standard error and the answer is the first button's (IDOK for MB_OK).
#pragma once

#include "platform/Base.h"

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr int IDOK = 1;

int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
