// The two entry points a client reaches a module's classes through. Included
// by exactly one source file of each test module.
#pragma once

#include "platform/ModuleLock.h"
#include "platform/OleObjectFactory.h"

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                             LPVOID* object)
{
    return AfxDllGetClassObject(clsid, iid, object);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return AfxDllCanUnloadNow();
}
