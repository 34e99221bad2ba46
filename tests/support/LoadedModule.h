// A module loaded by file and the entry points a client reaches it through,
// as a client of the engine does.
#pragma once

#include "platform/Com.h"
#include "platform/InprocServer.h"
#include "platform/Module.h"

struct LoadedModule {
    // False when the module or one of its entry points is missing.
    bool Load(LPCSTR path)
    {
        handle = LoadLibraryA(path);
        if (handle == nullptr)
            return false;
        getClassObject = reinterpret_cast<DllGetClassObjectFunction>(GetProcAddress(handle, "DllGetClassObject"));
        canUnloadNow = reinterpret_cast<DllCanUnloadNowFunction>(GetProcAddress(handle, "DllCanUnloadNow"));
        return getClassObject != nullptr && canUnloadNow != nullptr;
    }

    HMODULE handle = nullptr;
    DllGetClassObjectFunction getClassObject = nullptr;
    DllCanUnloadNowFunction canUnloadNow = nullptr;
};
