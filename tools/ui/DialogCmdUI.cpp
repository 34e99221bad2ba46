#include "tools/ui/DialogCmdUI.h"

CDialogCmdUI::CDialogCmdUI(LPCTSTR templateName, CWnd* parent, bool disable)
    : CDialog(templateName, parent), m_bDisable(disable)
{
}

CDialogCmdUI::CDialogCmdUI(UINT templateId, CWnd* parent, bool disable)
    : CDialog(templateId, parent), m_bDisable(disable)
{
}

const msg::MessageMap& CDialogCmdUI::Messages()
{
    static const auto map =
        msg::map<CDialogCmdUI>(CDialog::Messages(), msg::message(WM_KICKIDLE, &CDialogCmdUI::OnKickIdle));
    return map;
}

const msg::MessageMap& CDialogCmdUI::GetMessageMap() const
{
    return Messages();
}

BOOL CDialogCmdUI::OnInitDialog()
{
    CDialog::OnInitDialog();
    UpdateDialogControls(this, m_bDisable);
    return TRUE;
}

LRESULT CDialogCmdUI::OnKickIdle(WPARAM, LPARAM)
{
    UpdateDialogControls(this, m_bDisable);
    return 0;
}
