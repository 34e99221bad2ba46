#include "tools/ui/DialogSelectIcon.h"

#include "tools/VNTools.h"

#include "platform/Files.h"

CDialogSelectIcon::CDialogSelectIcon(CVNPath file, int index, CString title, CString label, CWnd* parent)
    : CDialogCmdUI(IDD_VN_SELECT_ICON, parent, false),
      m_nSelectedIcon(index),
      m_strTitle(std::move(title)),
      m_strLabel(std::move(label)),
      m_listIcons(std::move(file), index)
{
}

const msg::MessageMap& CDialogSelectIcon::Messages()
{
    static const auto map =
        msg::map<CDialogSelectIcon>(CDialogCmdUI::Messages(), msg::update(IDOK, &CDialogSelectIcon::OnUpdateOK));
    return map;
}

const msg::MessageMap& CDialogSelectIcon::GetMessageMap() const
{
    return Messages();
}

CString CDialogSelectIcon::GetSelectedIconIndexAsString() const
{
    CString text;
    text.Format("%d", m_nSelectedIcon);
    return text;
}

void CDialogSelectIcon::DoDataExchange(CDataExchange* exchange)
{
    CDialogCmdUI::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_VN_SELECT_ICON_LABEL, m_staticLabel);
    DDX_Control(exchange, IDC_VN_SELECT_ICON_LIST, m_listIcons);
}

// A file without an icon to choose from is said to be one, where the label is.
BOOL CDialogSelectIcon::OnInitDialog()
{
    CDialogCmdUI::OnInitDialog();
    if (!m_strTitle.IsEmpty())
        SetWindowText(m_strTitle);
    CString label = m_strLabel;
    CString noIcons;
    if (m_listIcons.GetCount() <= 0 && LoadResourceString(IDS_VN_NO_ICONS, noIcons))
        label.Format(noIcons, static_cast<LPCSTR>(CVNPath(HomeFormOf(m_listIcons.GetFile()).c_str()).GetFile()));
    if (!label.IsEmpty())
        m_staticLabel.SetWindowText(label);
    return TRUE;
}

void CDialogSelectIcon::OnOK()
{
    m_nSelectedIcon = m_listIcons.GetCurSel();
    CDialogCmdUI::OnOK();
}

void CDialogSelectIcon::OnUpdateOK(CCmdUI* state)
{
    state->Enable(m_listIcons.m_hWnd != nullptr && m_listIcons.GetCurSel() != LB_ERR);
}
