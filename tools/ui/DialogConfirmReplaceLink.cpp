#include "tools/ui/DialogConfirmReplaceLink.h"

CDialogConfirmReplaceLink::CDialogConfirmReplaceLink() : CDialogConfirmReplaceLink(nullptr, "", "", "") {}

CDialogConfirmReplaceLink::CDialogConfirmReplaceLink(CWnd* parent, CString title, CString message,
                                                     CString explanation)
    : CDialogCmdUI(IDD_VN_CONFIRM_REPLACE_LINK, parent, false),
      m_strTitle(std::move(title)),
      m_strMessage(std::move(message)),
      m_strExplanation(std::move(explanation))
{
}

const msg::MessageMap& CDialogConfirmReplaceLink::Messages()
{
    static const auto map = msg::map<CDialogConfirmReplaceLink>(
        CDialogCmdUI::Messages(), msg::command(IDYES, &CDialogConfirmReplaceLink::OnYes),
        msg::command(IDC_VN_YES_TO_ALL, &CDialogConfirmReplaceLink::OnYestoAll),
        msg::command(IDNO, &CDialogConfirmReplaceLink::OnNo),
        msg::command(IDC_VN_NO_TO_ALL, &CDialogConfirmReplaceLink::OnNotoAll));
    return map;
}

const msg::MessageMap& CDialogConfirmReplaceLink::GetMessageMap() const
{
    return Messages();
}

void CDialogConfirmReplaceLink::DoDataExchange(CDataExchange* exchange)
{
    CDialogCmdUI::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_VN_REPLACE_MESSAGE, m_staticMessage);
    DDX_Control(exchange, IDC_VN_REPLACE_EXPLANATION, m_staticExplanation);
}

BOOL CDialogConfirmReplaceLink::OnInitDialog()
{
    CDialogCmdUI::OnInitDialog();
    if (!m_strTitle.IsEmpty())
        SetWindowText(m_strTitle);
    if (!m_strMessage.IsEmpty())
        m_staticMessage.SetWindowText(m_strMessage);
    if (!m_strExplanation.IsEmpty())
        m_staticExplanation.SetWindowText(m_strExplanation);
    UpdateData(FALSE);
    return TRUE;
}

void CDialogConfirmReplaceLink::Answer(int result, bool all)
{
    m_bAllFlag = all;
    EndDialog(result);
}

void CDialogConfirmReplaceLink::OnYes()
{
    Answer(IDYES, false);
}

void CDialogConfirmReplaceLink::OnYestoAll()
{
    Answer(IDYES, true);
}

void CDialogConfirmReplaceLink::OnNo()
{
    Answer(IDNO, false);
}

void CDialogConfirmReplaceLink::OnNotoAll()
{
    Answer(IDNO, true);
}
