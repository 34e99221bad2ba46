// The module's lock count: every live object of the module, every reference a
// client holds on one of its class factories and every IClassFactory::LockServer
// lock counts one, and the module may be unloaded only at zero.
//
// The platform library is shared by every module of the process, but the lock
// count and the factory list belong to each module that links it: each one
// gets its own AFX_MODULE_STATE (hidden, so that no module finds another's),
// and the calls below take the caller's by default.
#pragma once

#include "platform/Base.h"

#include <atomic>

class COleObjectFactory;

struct AFX_MODULE_STATE {
    std::atomic<LONG> m_nObjectCount{0};
    // The module's factories, linked through the factories themselves, so the
    // list needs no construction before the module's static objects.
    COleObjectFactory* m_pFactoryList = nullptr;
};

// This module's record; constant-initialised, so it is there before any
// static object of the module enters a factory.
[[gnu::visibility("hidden")]] inline constinit AFX_MODULE_STATE afxThisModuleState;

[[gnu::visibility("hidden")]] inline AFX_MODULE_STATE* AfxGetStaticModuleState()
{
    return &afxThisModuleState;
}

void AfxOleLockApp(AFX_MODULE_STATE* module = AfxGetStaticModuleState());
void AfxOleUnlockApp(AFX_MODULE_STATE* module = AfxGetStaticModuleState());
// TRUE when nothing holds the module.
BOOL AfxOleCanExitApp(AFX_MODULE_STATE* module = AfxGetStaticModuleState());
// The module's DllCanUnloadNow: S_OK when nothing holds it, else S_FALSE.
HRESULT AfxDllCanUnloadNow(AFX_MODULE_STATE* module = AfxGetStaticModuleState());

// One lock on a module for as long as its holder lives; objects keep one as a
// member, on the module whose code made them.
class CModuleLock {
public:
    explicit CModuleLock(AFX_MODULE_STATE* module = AfxGetStaticModuleState()) : m_module(module)
    {
        AfxOleLockApp(m_module);
    }
    CModuleLock(const CModuleLock& other) : CModuleLock(other.m_module) {}
    CModuleLock& operator=(const CModuleLock&) { return *this; }
    ~CModuleLock() { AfxOleUnlockApp(m_module); }

    // The record of the module held; it lies in that module's memory.
    const AFX_MODULE_STATE* Module() const { return m_module; }

private:
    AFX_MODULE_STATE* m_module;
};
