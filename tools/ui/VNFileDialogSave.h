// CVNFileDialogSave: the library's file dialog for saving.
#pragma once

#include "tools/ui/VNFileDialog.h"

class VNTOOLS_API CVNFileDialogSave : public CVNFileDialog {

public:
    // No filter or name, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY.
    CVNFileDialogSave();
    CVNFileDialogSave(LPCTSTR filter, DWORD filterOptions, LPCTSTR fileName, DWORD flags, LPCTSTR defaultExtension,
                      CWnd* parent);
};
