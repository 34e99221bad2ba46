#include "tools/ui/VNMDIFrameWnd.h"

IMPLEMENT_DYNCREATE(CVNMDIFrameWnd, CMDIFrameWnd)
