#include "DemoOptionsPage.h"

#include "DemoResources.h"

#include "platform/ui/DataExchange.h"

CDemoOptionsPage::CDemoOptionsPage(const CString& title) : CVNPropertyPage(IDD_DEMO_OPTIONS_PAGE), m_strTitle(title) {}

void CDemoOptionsPage::DoDataExchange(CDataExchange* exchange)
{
    CVNPropertyPage::DoDataExchange(exchange);
    DDX_Text(exchange, IDC_DEMO_TITLE, m_strTitle);
    DDV_MaxChars(exchange, m_strTitle, 80);
}
