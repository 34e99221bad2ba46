#include "platform/MessageBox.h"

#include <cstdio>

int AfxMessageBox(LPCSTR text, UINT, UINT) {
    std::fprintf(stderr, "%s\n", text != nullptr ? text : "");
    return IDOK;
}
