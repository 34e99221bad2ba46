#include "tools/ui/VNListView.h"

IMPLEMENT_DYNCREATE(CVNListView, CVNCtrlView)

CVNListView::CVNListView(bool ownControl)
    : CVNHostingView(ownControl, ownControl ? new CVNListCtrl(false, 0) : nullptr)
{
}

CListCtrl& CVNListView::GetListCtrl()
{
    return *m_pControl;
}

CVNListCtrl& CVNListView::GetVNListCtrl()
{
    return static_cast<CVNListCtrl&>(GetListCtrl());
}
