#include "tools/ui/VNNotifyCells.h"

CVNNotifyCells::~CVNNotifyCells()
{
    if (m_hWndOwner == nullptr || !::IsWindow(m_hWndOwner))
        return;
    for (void* cell : {m_pCell1, m_pCell2})
        if (cell != nullptr)
            *static_cast<void**>(cell) = nullptr;
}

void CVNNotifyCells::Set(HWND owner, void* cell1, void* cell2)
{
    m_hWndOwner = owner;
    m_pCell1 = cell1;
    m_pCell2 = cell2;
}
