// The module's lock count: every live object of the module, every reference a
// client holds on one of its class factories and every IClassFactory::LockServer
// lock counts one, and the module may be unloaded only at zero. Each module that
// links the platform layer has a count of its own.
#pragma once

#include "platform/Base.h"

void AfxOleLockApp();
void AfxOleUnlockApp();
// TRUE when nothing holds the module.
BOOL AfxOleCanExitApp();
// The module's DllCanUnloadNow: S_OK when nothing holds it, else S_FALSE.
HRESULT AfxDllCanUnloadNow();

// One lock for as long as its holder lives; objects keep one as a member.
class CModuleLock {
public:
    CModuleLock() { AfxOleLockApp(); }
    CModuleLock(const CModuleLock&) : CModuleLock() {}
    CModuleLock& operator=(const CModuleLock&) { return *this; }
    ~CModuleLock() { AfxOleUnlockApp(); }
};
