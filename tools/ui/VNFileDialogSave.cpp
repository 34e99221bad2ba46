#include "tools/ui/VNFileDialogSave.h"

CVNFileDialogSave::CVNFileDialogSave()
    : CVNFileDialogSave(nullptr, 0, nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, nullptr, nullptr)
{
}

CVNFileDialogSave::CVNFileDialogSave(LPCTSTR filter, DWORD filterOptions, LPCTSTR fileName, DWORD flags,
                                     LPCTSTR defaultExtension, CWnd* parent)
    : CVNFileDialog(FALSE, filter, filterOptions, fileName, flags, defaultExtension, parent)
{
}
