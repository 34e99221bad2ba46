#include "tools/ui/VNListView.h"

IMPLEMENT_DYNCREATE(CVNListView, CVNCtrlView)

CVNListView::CVNListView(bool ownControl) : m_bOwnControl(ownControl)
{
    if (ownControl)
        m_pListCtrl = new CVNListCtrl(false, 0);
}

CVNListView::~CVNListView()
{
    if (m_bOwnControl)
        delete m_pListCtrl;
}

CListCtrl& CVNListView::GetListCtrl()
{
    return *m_pListCtrl;
}

CVNListCtrl& CVNListView::GetVNListCtrl()
{
    return static_cast<CVNListCtrl&>(GetListCtrl());
}

BOOL CVNListView::CreateHostedControl(DWORD style, const RECT& rect, UINT id)
{
    return m_pListCtrl == nullptr || GetListCtrl().Create(style, rect, this, id);
}
