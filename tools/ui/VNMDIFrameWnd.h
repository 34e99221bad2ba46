// CVNMDIFrameWnd: the library's MDI frame window.
#pragma once

#include "tools/VNTools.h"

#include "platform/ui/DocView.h"

class VNTOOLS_API CVNMDIFrameWnd : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CVNMDIFrameWnd)
public:
    CVNMDIFrameWnd() = default;
};
