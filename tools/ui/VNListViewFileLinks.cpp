#include "tools/ui/VNListViewFileLinks.h"

IMPLEMENT_DYNCREATE(CVNListViewFileLinks, CVNListView)

CVNListViewFileLinks::CVNListViewFileLinks() : CVNListView(false)
{
    m_pListCtrl = new CVNListCtrlFileLinks(true, 0x01, nullptr);
}

CVNListViewFileLinks::~CVNListViewFileLinks()
{
    delete m_pListCtrl;
    m_pListCtrl = nullptr;
}

CListCtrl& CVNListViewFileLinks::GetListCtrl()
{
    return *m_pListCtrl;
}

CVNListCtrlFileLinks& CVNListViewFileLinks::GetVNListCtrlFileLinks()
{
    return static_cast<CVNListCtrlFileLinks&>(GetListCtrl());
}

void CVNListViewFileLinks::SetupFileLinkControl(CVNDataTransferMgr* transfer)
{
    GetVNListCtrlFileLinks().SetupFileLinkControl(transfer);
}
