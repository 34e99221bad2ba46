// CVNListViewFileLinks: a view over a file-link list of its own (the name
// column, no data-transfer manager until one is set up).
#pragma once

#include "tools/ui/VNListCtrlFileLinks.h"
#include "tools/ui/VNListView.h"

class VNTOOLS_API CVNListViewFileLinks : public CVNListView {
    DECLARE_DYNCREATE(CVNListViewFileLinks)
public:
    CVNListViewFileLinks();
    ~CVNListViewFileLinks() override;

    CListCtrl& GetListCtrl() override;
    CVNListCtrlFileLinks& GetVNListCtrlFileLinks();
    virtual void SetupFileLinkControl(CVNDataTransferMgr* transfer);
};
