#include "tools/ui/FileDialogBatchFile.h"

#include <utility>

namespace {

CString FilterOrBatchFiles(const CString& filter)
{
    CString text = filter;
    if (text.IsEmpty())
        LoadResourceString(IDS_VN_BATCH_FILE_FILTER, text);
    return text;
}

}  // namespace

CFileDialogBatchFile::CFileDialogBatchFile()
    : CFileDialogBatchFile("", "", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "", nullptr)
{
}

CFileDialogBatchFile::CFileDialogBatchFile(CString defaultExtension, CString fileName, DWORD flags, CString filter,
                                           CWnd* parent)
    : CFileDialog(TRUE, nullptr, fileName, flags, FilterOrBatchFiles(filter), parent),
      m_strDefaultExtension(std::move(defaultExtension))
{
    m_ofn.lpstrDefExt = m_strDefaultExtension.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strDefaultExtension);
}
