/*
 * Hands out the hosted tree by reference, so a control must exist first.
 */
#include "tools/ui/VNTreeView.h"

IMPLEMENT_DYNCREATE(CVNTreeView, CVNCtrlView)

CVNTreeView::CVNTreeView(bool ownControl)
    : CVNHostingView(ownControl, ownControl ? new CVNTreeCtrl(false) : nullptr)
{
}

CTreeCtrl& CVNTreeView::GetTreeCtrl()
{
    return *m_pControl;
}

CVNTreeCtrl& CVNTreeView::GetVNTreeCtrl()
{
    // The cast is unchecked: a supplied control must be a CVNTreeCtrl.
    return static_cast<CVNTreeCtrl&>(GetTreeCtrl());
}
