// The framework's file dialog: the Open or Save As dialog (CommDlg.h) with
// the object attached to its explorer-style child dialog, so that the
// dialog's notifications reach virtual functions: OnInitDone, OnFolderChange,
// OnFileNameChange, OnTypeChange and OnFileNameOK (TRUE keeps the dialog
// open). The answers are read from m_ofn once the user has chosen (also
// inside OnFileNameOK).
#pragma once

#include "platform/Collections.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/Dialog.h"

class CFileDialog : public CDialog {

public:
    explicit CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension = nullptr, LPCTSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                         CWnd* parent = nullptr);

    OPENFILENAME m_ofn{};
    BOOL m_bOpenFileDialog;

    // IDOK, IDCANCEL (also when the dialog failed: CommDlgExtendedError
    // tells), or -1 when WM_QUIT ended it.
    INT_PTR DoModal() override;

    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    BOOL GetReadOnlyPref() const;
    // The chosen files one by one: the start is the file buffer's start.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& position) const;

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    virtual BOOL OnFileNameOK();
    virtual void OnInitDone();
    virtual void OnFileNameChange();
    virtual void OnFolderChange();
    virtual void OnTypeChange();

    char m_szFileTitle[64] = {};
    char m_szFileName[MAX_PATH] = {};
    CString m_strFilter;
};
