// CDemoLinksDialog: a link to a web site, a help link whose marked part is
// the link, and a tip shown beside them.
#pragma once

#include "tools/ui/VNHyperLink.h"
#include "tools/ui/VNHyperLinkHtmlHelp.h"
#include "tools/ui/VNToolTipStatic.h"

#include "platform/ui/Dialog.h"

class CDemoLinksDialog : public CDialog {
public:
    explicit CDemoLinksDialog(CWnd* parent);

    BOOL OnInitDialog() override;

private:
    CVNHyperLink m_web;
    CVNHyperLinkHtmlHelp m_help;
    CVNToolTipStatic m_tip;
};
