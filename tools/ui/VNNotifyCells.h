// CVNNotifyCells: where a view's owner keeps pointers to the view. When the
// view goes while its owner window still exists, the cells are set to null so
// that the owner never uses a dead view; an owner already gone is left alone.
#pragma once

#include "tools/VNTools.h"

#include "platform/ui/Window.h"

class VNTOOLS_API CVNNotifyCells {
public:
    CVNNotifyCells() = default;
    ~CVNNotifyCells();
    CVNNotifyCells(const CVNNotifyCells&) = delete;
    CVNNotifyCells& operator=(const CVNNotifyCells&) = delete;

    // cell1 and cell2 (either may be null) are pointer-sized cells of owner.
    void Set(HWND owner, void* cell1, void* cell2);

private:
    HWND m_hWndOwner = nullptr;
    void* m_pCell1 = nullptr;
    void* m_pCell2 = nullptr;
};
