// CVNListView: a view over one list control of the library, sized to the
// whole view. The view makes and deletes its own CVNListCtrl, or a derived
// view supplies the control.
#pragma once

#include "tools/ui/VNCtrlView.h"
#include "tools/ui/VNListCtrl.h"

class VNTOOLS_API CVNListView : public CVNHostingView<CListCtrl> {
    DECLARE_DYNCREATE(CVNListView)
public:
    explicit CVNListView(bool ownControl = true);

    virtual CListCtrl& GetListCtrl();
    virtual UINT GetContextMenuID() { return 0; }
    CVNListCtrl& GetVNListCtrl();
};
