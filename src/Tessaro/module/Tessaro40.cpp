// The engine module's entry points, the only names it exports. Its classes
// are reached through DllGetClassObject; registration writes nothing, as a
// client loads the module by file.
#include "platform/InprocServer.h"
#include "platform/ModuleLock.h"
#include "platform/OleObjectFactory.h"

#include <type_traits>

#define ENGINE_EXPORT extern "C" __attribute__((visibility("default")))

ENGINE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object) {
    return AfxDllGetClassObject(clsid, iid, object);
}

ENGINE_EXPORT HRESULT DllCanUnloadNow() { return AfxDllCanUnloadNow(); }

ENGINE_EXPORT HRESULT DllRegisterServer() { return S_OK; }

ENGINE_EXPORT HRESULT DllUnregisterServer() { return S_OK; }

// The types a client finds the entry points by.
static_assert(std::is_same_v<decltype(&DllGetClassObject), DllGetClassObjectFunction>);
static_assert(std::is_same_v<decltype(&DllCanUnloadNow), DllCanUnloadNowFunction>);
static_assert(std::is_same_v<decltype(&DllRegisterServer), DllRegisterServerFunction>);
static_assert(std::is_same_v<decltype(&DllUnregisterServer), DllUnregisterServerFunction>);
