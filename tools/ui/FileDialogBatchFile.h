// CFileDialogBatchFile: the open-file dialog for batch files; without a filter
// of its own it lists "*.bat" files.
#pragma once

#include "tools/VNTools.h"

#include "platform/String.h"
#include "platform/ui/FileDialog.h"

constexpr UINT IDS_VN_BATCH_FILE_FILTER = 28006;

class VNTOOLS_API CFileDialogBatchFile : public CFileDialog {

public:
    // No extension or name, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, the batch files' filter.
    CFileDialogBatchFile();
    // An empty filter stands for the batch files' filter.
    CFileDialogBatchFile(CString defaultExtension, CString fileName, DWORD flags, CString filter, CWnd* parent);

private:
    // The dialog keeps a pointer to the extension, so the text lives here.
    CString m_strDefaultExtension;
};
