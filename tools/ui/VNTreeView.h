// CVNTreeView: a view over one tree control of the library, sized to the
// whole view. The view makes and deletes its own CVNTreeCtrl, or a derived
// view supplies the control.
#pragma once

#include "tools/ui/VNCtrlView.h"
#include "tools/ui/VNTreeCtrl.h"

class VNTOOLS_API CVNTreeView : public CVNHostingView<CTreeCtrl> {
    DECLARE_DYNCREATE(CVNTreeView)
public:
    explicit CVNTreeView(bool ownControl = true);

    virtual CTreeCtrl& GetTreeCtrl();
    virtual UINT GetContextMenuID() { return 0; }
    CVNTreeCtrl& GetVNTreeCtrl();
};
