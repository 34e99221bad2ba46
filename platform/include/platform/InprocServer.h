// The entry points of an in-process server, each found by its own name
// ("DllGetClassObject" and so on) by a client that loads the module by file
// (GetProcAddress, dlsym), and exported under that name by the module.
#pragma once

#include "platform/Com.h"

using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, LPVOID* object);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();
