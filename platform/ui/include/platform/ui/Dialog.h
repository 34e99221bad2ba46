// The framework's dialog: a window made from a dialog template (a resource
// of the module the framework finds for it, or a template in memory), modal
// (DoModal) or modeless (Create), with data exchange between its controls and
// the object's members (DoDataExchange, UpdateData).
//
// Commands go to the dialog's map, then to its owner's, then to the
// application. DoModal disables the owner and runs the framework's modal loop
// (idle WM_KICKIDLE passes, shown at the first idle time); it ends at
// EndDialog, or at WM_QUIT, which answers -1 and is posted again.
#pragma once

#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Wnd.h"

#include <optional>

class CDialog : public CWnd {
public:
    using CWnd::Create;
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCTSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    LPCTSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

    // A template in memory for DoModal, instead of the resource.
    BOOL InitModalIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent = nullptr);
    BOOL InitModalIndirect(const DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    virtual INT_PTR DoModal();
    BOOL Create(LPCTSTR templateName, CWnd* parent = nullptr);
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL CreateIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent = nullptr);
    BOOL CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* exchange);
    // Controls to members (save) or members to controls; FALSE when a value
    // failed its check (the failing control then has the focus).
    BOOL UpdateData(BOOL save = TRUE);

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT rect) const;

    BOOL PreTranslateMessage(MSG* message) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
    BOOL ContinueModal() override;

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    // The template named, or the one given in memory; nullptr when none.
    const DialogTemplate* FindTemplate();

private:
    HWND ParentForCreation(CWnd* parent) const;

    std::optional<DialogTemplate> m_template;
};
