#include "platform/ModuleLock.h"

#include "platform/Errors.h"

#include <atomic>

namespace {

std::atomic<LONG> moduleLocks{0};

}  // namespace

void AfxOleLockApp()
{
    ++moduleLocks;
}

void AfxOleUnlockApp()
{
    --moduleLocks;
}

BOOL AfxOleCanExitApp()
{
    return moduleLocks.load() == 0;
}

HRESULT AfxDllCanUnloadNow()
{
    return AfxOleCanExitApp() ? S_OK : S_FALSE;
}
