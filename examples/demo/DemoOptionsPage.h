// CDemoOptionsPage: the page of the demo's option sheet that names the
// demo's window.
#pragma once

#include "tools/ui/VNPropertyPage.h"

class CDemoOptionsPage : public CVNPropertyPage {
public:
    explicit CDemoOptionsPage(const CString& title);

    const CString& GetTitle() const { return m_strTitle; }

    void DoDataExchange(CDataExchange* exchange) override;

private:
    CString m_strTitle;
};
