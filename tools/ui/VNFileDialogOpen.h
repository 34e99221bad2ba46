// CVNFileDialogOpen: the library's file dialog for opening.
#pragma once

#include "tools/ui/VNFileDialog.h"

class VNTOOLS_API CVNFileDialogOpen : public CVNFileDialog {

public:
    // No filter or name, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY.
    CVNFileDialogOpen();
    CVNFileDialogOpen(LPCTSTR filter, DWORD filterOptions, LPCTSTR fileName, DWORD flags, LPCTSTR defaultExtension,
                      CWnd* parent);
};
