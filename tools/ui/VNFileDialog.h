// CVNFileDialog: the framework's file dialog with a filter given as a text or
// a string resource ("Name|*.ext|...|"), optionally followed by the all-files
// entry, and room for a multiple selection. CVNFileDialogOpen and
// CVNFileDialogSave fix the mode.
#pragma once

#include "tools/VNTools.h"

#include "platform/ui/FileDialog.h"

// Filter option: append the all-files entry.
constexpr DWORD VNFD_ALLFILES = 0x1;

class VNTOOLS_API CVNFileDialog : public CFileDialog {

public:
    // The file buffer of a multiple selection, in bytes.
    static constexpr DWORD MULTISELECT_BUFFER_SIZE = 2562;

    // filter: a text, a string resource id (below 0x10000), or none.
    CVNFileDialog(BOOL open, LPCTSTR filter, DWORD filterOptions, LPCTSTR fileName, DWORD flags,
                  LPCTSTR defaultExtension, CWnd* parent);
    ~CVNFileDialog() override;
    CVNFileDialog(const CVNFileDialog&) = delete;
    CVNFileDialog& operator=(const CVNFileDialog&) = delete;

protected:
    CString m_strVNFilter;
    DWORD m_dwFilterOptions;
    // The buffer of a multiple selection, owned; nullptr otherwise.
    char* m_pszFileNameBuffer = nullptr;

private:
    void BuildFilter(LPCTSTR filter);
    void MakeMultipleSelectionBuffer(LPCTSTR fileName);
};
