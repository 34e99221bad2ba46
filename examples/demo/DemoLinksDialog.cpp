#include "DemoLinksDialog.h"

#include "DemoResources.h"

CDemoLinksDialog::CDemoLinksDialog(CWnd* parent)
    : CDialog(IDD_DEMO_LINKS, parent),
      m_web("https://www.debian.org/", "Opens the site in the browser"),
      m_help(CPathEx("vndemo.chm"), "intro.htm", CString(), "Opens the demo's help", VNHLS_MARKEDLINK)
{
}

BOOL CDemoLinksDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_web.SubclassDlgItem(IDC_DEMO_WEB_LINK, this);
    m_help.SubclassDlgItem(IDC_DEMO_HELP_LINK, this);
    CRect help;
    m_help.GetWindowRect(&help);
    m_tip.Create("A tip: click a link to open it.", CPoint(help.left, help.bottom + 12), this);
    return TRUE;
}
