#include "tools/ui/VNFileDialogOpen.h"

CVNFileDialogOpen::CVNFileDialogOpen()
    : CVNFileDialogOpen(nullptr, 0, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, nullptr, nullptr)
{
}

CVNFileDialogOpen::CVNFileDialogOpen(LPCTSTR filter, DWORD filterOptions, LPCTSTR fileName, DWORD flags,
                                     LPCTSTR defaultExtension, CWnd* parent)
    : CVNFileDialog(TRUE, filter, filterOptions, fileName, flags, defaultExtension, parent)
{
}
