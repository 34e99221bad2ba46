/*
 * Keeps a module's use count in m_nObjectCount; exit is allowed, and unloading answered S_OK, just
 * while the count is zero.
 */
#include "platform/ModuleLock.h"

#include "platform/Errors.h"

void AfxOleLockApp(AFX_MODULE_STATE* module)
{
    ++module->m_nObjectCount;
}

void AfxOleUnlockApp(AFX_MODULE_STATE* module)
{
    --module->m_nObjectCount;
}

BOOL AfxOleCanExitApp(AFX_MODULE_STATE* module)
{
    return module->m_nObjectCount.load() == 0;
}

HRESULT AfxDllCanUnloadNow(AFX_MODULE_STATE* module)
{
    return AfxOleCanExitApp(module) ? S_OK : S_FALSE;
}
