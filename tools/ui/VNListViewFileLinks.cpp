#include "tools/ui/VNListViewFileLinks.h"

IMPLEMENT_DYNCREATE(CVNListViewFileLinks, CVNListView)

CVNListViewFileLinks::CVNListViewFileLinks() : CVNListView(false)
{
    m_pControl = new CVNListCtrlFileLinks(true, 0x01, nullptr);
}

CVNListViewFileLinks::~CVNListViewFileLinks()
{
    delete m_pControl;
    m_pControl = nullptr;
}

CListCtrl& CVNListViewFileLinks::GetListCtrl()
{
    return *m_pControl;
}

CVNListCtrlFileLinks& CVNListViewFileLinks::GetVNListCtrlFileLinks()
{
    return static_cast<CVNListCtrlFileLinks&>(GetListCtrl());
}

void CVNListViewFileLinks::SetupFileLinkControl(CVNDataTransferMgr* transfer)
{
    GetVNListCtrlFileLinks().SetupFileLinkControl(transfer);
}
