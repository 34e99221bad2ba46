// CVNView: the library's view base. It draws nothing and clears its owner's
// references to it when it dies (SetNotifyInfo).
#pragma once

#include "tools/VNTools.h"
#include "tools/ui/VNNotifyCells.h"

#include "platform/ui/DocView.h"

class VNTOOLS_API CVNView : public CView {
    DECLARE_DYNCREATE(CVNView)
public:
    CVNView() = default;

    void OnDraw(CDC* dc) override;
    // The owner window and two of its pointer-sized cells that point at this
    // view; they are set to null when the view is destroyed while the owner lives.
    virtual void SetNotifyInfo(HWND owner, void* cell1, void* cell2);

private:
    CVNNotifyCells m_notify;
};
