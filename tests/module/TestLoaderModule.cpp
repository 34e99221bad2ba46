// A library for the engine loader's tests: it notes the current folder it was
// loaded in, and its class-object entry answers a result of its own, so that a
// test tells a call that reached it from one that did not.
#include "platform/Guid.h"
#include "platform/Errors.h"
#include "platform/Files.h"

namespace {

char loadFolder[260];

const bool noted = GetCurrentDirectoryA(sizeof loadFolder, loadFolder) > 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID, REFIID, LPVOID* object)
{
    *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" __attribute__((visibility("default"))) const char* LoaderTestLoadFolder()
{
    return noted ? loadFolder : "";
}
